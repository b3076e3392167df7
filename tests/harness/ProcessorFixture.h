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
        const auto& roots = presets->getRoots();
        auto& files = presets->getFileOperations();
        test::writePcmWav (ShardexProcessor::getWavesFolder (&roots).getChildFile ("saw.wav"), Wavetable::tableSize);
        processor->getWaveCrusher().getLoader().setUpFolders (ShardexProcessor::getWavesFolder (&roots),
                                                              ShardexProcessor::getRestoredWavesFolder (&roots));
        files.savePreset (roots.getUserPresetFile ({}, "seed"));
        files.savePreset (roots.getUserPresetFile ("bank", "other"));

        if (auto* maps = processor->getMidiMapManager())
            maps->getFileOperations().savePreset (maps->getRoots().getUserPresetFile ({}, "map"));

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
