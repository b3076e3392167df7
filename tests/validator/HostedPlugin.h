#pragma once

#include "PluginLoading.h"
#include "RealtimeHook.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace shardex::validator
{
using hosting::allFormats;
using hosting::findParameter;
using hosting::Format;
using hosting::formatName;

/** A fresh instance of the built plug-in in the format, or null. Both channels stereo. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const Format& format, double sampleRate = 48000.0, int blockSize = 512);

/** Stereo noise of the given length, the same for the same seed. */
juce::AudioBuffer<float> makeNoise (int numSamples, int seed, float amplitude = 0.25f);

/** Called before each host block with its first sample and length: sets parameters. */
using BeforeBlock = std::function<void (int start, int length)>;

/**
    Runs input through the instance in host blocks of the sizes blockSizes returns in turn
    (0 allowed), and returns the output. Each block goes through its own buffer of exactly its
    length, as a host hands them over. Processing is watched for allocations and locks when
    counts is given.
*/
juce::AudioBuffer<float> render (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& input,
                                 const std::function<int()>& nextBlockSize, const BeforeBlock& beforeBlock = {},
                                 RealtimeCounts* counts = nullptr);

/** A few blocks of silence: hosted LV2 parameters hear of restored values through them.
    blockSize must not exceed the prepared size: the wrappers' buffers are sized to it. */
void settle (juce::AudioPluginInstance& p, int blocks = 3, int blockSize = 64);

/** The host's saved state of the instance (the format's wrapper around the plug-in's). */
juce::MemoryBlock saveState (juce::AudioPluginInstance& p);
/** The plug-in's own state bytes, unwrapped from the host's state. */
juce::MemoryBlock savePluginBytes (juce::AudioPluginInstance& p);
/** The plug-in's own state as XML (JUCE's binary XML wrapper undone). */
std::unique_ptr<juce::XmlElement> stateXml (juce::AudioPluginInstance& p);
/** XML in JUCE's binary wrapper, as the plug-in saves it. */
juce::MemoryBlock toStateBlock (const juce::XmlElement& xml);
/** Hands the plug-in these bytes as its own state, through the host's state of the format. */
void restorePluginBytes (juce::AudioPluginInstance& p, const juce::MemoryBlock& bytes);
void restoreState (juce::AudioPluginInstance& p, const juce::XmlElement& xml);

/** Folder of the committed fixtures and snapshots. */
juce::File dataFolder();

/** The root of the temporary folders the hosted plug-in writes into. */
juce::File sandboxRoot();

class HostedPluginTest : public ::testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
    {
        auto p = loadPlugin (GetParam(), sampleRate, blockSize);
        EXPECT_NE (p, nullptr) << "could not load the " << GetParam().name;
        return p;
    }

    bool isLv2() const { return juce::String (GetParam().name) == "LV2"; }
};
}
