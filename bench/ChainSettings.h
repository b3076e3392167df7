/*
 * Prepares a ShardexProcessor for the chain benchmarks. switchEverythingOn turns every enable
 * parameter on, gives the two filters, the bit crusher, the frequency processor and the wave
 * crusher settings that put them in use, and loads one square wavetable into both wave crusher
 * swappers. connectEight adds eight modulation connections, each at depth 0.3.
 */
#pragma once

#include "plugin/ShardexPlugin.h"
#include "RealTimeBench.h"

#include <array>
#include <utility>

/** The settings the chain's benchmarks share (the console tool's in bench/chain_settings.sh). */
namespace shardex::bench
{
/** Every block and filter on, with settings that make each one work. */
inline void switchEverythingOn (ShardexProcessor& p)
{
    /* The normalised value 1.0 is each enable's maximum, so every block reads as on, with
       listeners told as when a host sets it. */
    for (auto& id : p.getEnableParameterIds())
        p.getParameterTree().getParameter (id)->setValueNotifyingHost (1.0f);

    /* The input stage gets type 0 and the output stage type 3, so the chain runs two different
       filter types. */
    setReal (p, "InputFilterType", 0.0f);
    setReal (p, "InputFilterFreq", 4000.0f);
    setReal (p, "InputFilterRes", 0.5f);
    setReal (p, "OutputFilterType", 3.0f);
    setReal (p, "OutputFilterFreq", 800.0f);
    setReal (p, "OutputFilterRes", 0.5f);
    /* These bit-crusher values match BM_BitCrusherBlock's, so its figures compare with the
       chain's. */
    setReal (p, "bitCrusherDrive", 40.0f);
    setReal (p, "bitCrusherCrush", 60.0f);
    setReal (p, "bitCrusherDownsamp", 30.0f);
    setReal (p, "bitCrusherDryWet", 80.0f);
    setReal (p, "freqProcessorFreqShiftFreq", 100.0f);
    setReal (p, "freqProcessorHarmonic1", 50.0f);
    setReal (p, "freqProcessorDryWet", 80.0f);
    setReal (p, "waveCrusherMorph", 60.0f);
    setReal (p, "waveCrusherPulseWidth", 30.0f);
    setReal (p, "waveCrusherSync", 50.0f);
    setReal (p, "waveCrusherDryWet", 80.0f);

    /* The same square table goes to both swappers, 0 and 1. */
    const auto table = squareWavetable();
    p.getWaveCrusher().getSwapper (0).setWavetable (table);
    p.getWaveCrusher().getSwapper (1).setWavetable (table);
}

/** Eight connections from different kinds of source to parameters of every block. */
inline void connectEight (ShardexProcessor& p)
{
    /* Sources repeat (LfoProcessor0 feeds three destinations), but every destination differs. */
    const std::array<std::pair<const char*, const char*>, 8> pairs { {
        { "LfoProcessor0", "InputFilterFreq" },
        { "LfoProcessor1", "OutputFilterFreq" },
        { "LfoProcessor0", "bitCrusherCrush" },
        { "StepSequencerProcessor0", "bitCrusherDrive" },
        { "LfoProcessor1", "freqProcessorFreqShiftFreq" },
        { "EnvProcessor0", "waveCrusherMorph" },
        { "MacroProcessor0", "waveCrusherSync" },
        { "LfoProcessor0", "wet" },
    } };

    auto& matrix = p.getModulationMatrix();

    for (auto& [source, destination] : pairs)
    {
        /* Checks only in debug builds that both names resolve; a release build adds the connection
           regardless. */
        jassert (matrix.getSourceByName (source) != nullptr && matrix.getDestinationByID (destination) != nullptr);
        /* Each connection starts empty and then gets its source, its destination and its depth, in
           that order. */
        auto connection = matrix.addEmptyConnection();
        matrix.setConnectionProperty (connection, qz::ModulationIds::source, source, nullptr);
        matrix.setConnectionProperty (connection, qz::ModulationIds::destination, destination, nullptr);
        matrix.setConnectionProperty (connection, qz::ModulationIds::depth, 0.3, nullptr);
    }
}
}
