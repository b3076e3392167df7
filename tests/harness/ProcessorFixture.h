#pragma once

#include "Harness.h"
#include "unit/support/WavetableFiles.h"

#include "plugin/ShardexPlugin.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace shardex::harness
{
/** A prepared plug-in instance made the way the entry point makes it, in temporary folders
    that hold a wavetable, two user presets and a MIDI map, so that states and presets naming
    them find something. */
struct ProcessorFixture
{
    static constexpr int blockSize = 256;

    ProcessorFixture()
    {
        startEnvironment();
        processor = corvel::createPluginInstance<ShardexPlugin>();

        auto* presets = processor->getPresetManager();
        test::writePcmWav (ShardexProcessor::getWavesFolder (presets).getChildFile ("saw.wav"), Wavetable::tableSize);
        processor->getWaveCrusher().getLoader().setUpFolders (ShardexProcessor::getWavesFolder (presets),
                                                              ShardexProcessor::getRestoredWavesFolder (presets));
        presets->savePreset (presets->getUserPresetFile ({}, "seed"));
        presets->savePreset (presets->getUserPresetFile ("bank", "other"));

        if (auto* maps = processor->getMidiMapManager())
            maps->savePreset (maps->getUserPresetFile ({}, "map"));

        processor->prepareToPlay (48000.0, blockSize);
        buffer.setSize (2, blockSize);
        pumpMessages();
    }

    /** One block of noise through the chain; aborts (a finding) on output that is not finite. */
    void processBlock()
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                {
                    std::fprintf (stderr, "Output not finite after this input\n");
                    std::abort();
                }
    }

    std::unique_ptr<ShardexProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::Random random { 1 };
};
}
