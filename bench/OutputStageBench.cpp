#include "engine/DryWetProcessor.h"
#include "RealTimeBench.h"

namespace
{
using namespace shardex::bench;

// The output stage: dry and wet levels, their switches and the limiters, with the dry level
// at +18 dB so the sum goes over the limiters' threshold. Modulated, both levels follow a
// connection (per-sample decibel conversion); else one vector scaling per channel.
void BM_OutputStageBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ModuleHost<qz::DryWetProcessor> host ([] (auto& p, auto& m)
    {
        return std::make_unique<qz::DryWetProcessor> (p.getParameterTree(), m, "dry", "wet", "bypassDrySignal",
                                                      "bypassWetSignal", "Output - ", "MainOutput > ");
    });
    auto& stage = *host.module;
    stage.prepare (blockSizeOf (state));
    host.setReal ("dry", 18.0f);
    juce::AudioBuffer<float> dry (2, blockSizeOf (state));

    runBlocks (state, stage.getParameters().modulatable(), [&] (auto& block, int n)
    {
        dry.makeCopyOf (block, true);
        stage.process (block, dry, n);
    });
}
}

BENCHMARK (BM_OutputStageBlock)->Apply ([] (auto* b) { realTimeCases (b); });
