#include "engine/WaveCrusherProcessor.h"
#include "RealTimeBench.h"

namespace
{
using namespace shardex::bench;

// The wave-crusher with a square wavetable, Morph, Pulse Width, Sync and Dry / Wet in use.
// input: 0 a 110 Hz tone with overtones (wavesets of ~436 samples), 1 noise (wavesets of a
// few samples, the most renders per block).
void BM_WaveCrusherBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ModuleHost<WaveCrusherProcessor> host ([] (auto& p, auto& m) { return std::make_unique<WaveCrusherProcessor> (p, m); });
    auto& crusher = *host.module;
    crusher.prepare (sampleRate, blockSizeOf (state));

    const auto table = squareWavetable();
    crusher.getSwapper (0).setWavetable (table);
    crusher.getSwapper (1).setWavetable (table);

    host.setReal ("waveCrusherMorph", 60.0f);
    host.setReal ("waveCrusherPulseWidth", 30.0f);
    host.setReal ("waveCrusherSync", 50.0f);
    host.setReal ("waveCrusherDryWet", 80.0f);

    runBlocks (state, crusher.getParameters().modulatable(),
               [&] (auto& block, int) { crusher.process (block, (float) crusher.getLatencySamples()); },
               variantOf (state) == 0 ? InputLoop::tone : InputLoop::noise);
}
}

BENCHMARK (BM_WaveCrusherBlock)->Apply ([] (auto* b) { realTimeCases (b, "noise", { 0, 1 }); });
