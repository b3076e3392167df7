#include "engine/BitCrusherProcessor.h"
#include "RealTimeBench.h"

namespace
{
using namespace shardex::bench;

// The bit-crusher block with drive, crush, downsample and dry/wet all in use; modulated, all
// four follow a connection (the per-sample paths), else they stay put (the per-block paths).
void BM_BitCrusherBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ModuleHost<BitCrusherProcessor> host ([] (auto& p, auto& m) { return std::make_unique<BitCrusherProcessor> (p, m); });
    auto& crusher = *host.module;
    crusher.prepare (sampleRate, 2, blockSizeOf (state));
    host.setReal ("bitCrusherDrive", 40.0f);
    host.setReal ("bitCrusherCrush", 60.0f);
    host.setReal ("bitCrusherDownsamp", 30.0f);
    host.setReal ("bitCrusherDryWet", 80.0f);

    runBlocks (state, crusher.getParameters().modulatable(),
               [&] (auto& block, int n) { crusher.processBlock (block, n); });
}
}

BENCHMARK (BM_BitCrusherBlock)->Apply ([] (auto* b) { realTimeCases (b); });
