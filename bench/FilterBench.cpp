#include "engine/FiltersProcessor.h"
#include "RealTimeBench.h"

namespace
{
using namespace shardex::bench;

// One filter stage, cutoff 1 kHz and resonance 0.6 (type: 0 low-pass, 1 band-pass,
// 2 high-pass, 3 comb). Modulated, cutoff and resonance follow a connection and the kernels
// are set sample by sample; else once per block.
void BM_FiltersBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ModuleHost<FiltersProcessor> host ([] (auto& p, auto& m) { return std::make_unique<FiltersProcessor> (p, m, "Input Filter"); });
    auto& filter = *host.module;
    host.setReal ("InputFilterActive", 1.0f);
    host.setReal ("InputFilterType", (float) variantOf (state));
    host.setReal ("InputFilterFreq", 1000.0f);
    host.setReal ("InputFilterRes", 0.6f);
    filter.prepare (sampleRate, blockSizeOf (state));

    runBlocks (state, filter.getModulatableParameters(),
               [&] (auto& block, int n) { filter.process (block, n); });
}
}

BENCHMARK (BM_FiltersBlock)->Apply ([] (auto* b) { realTimeCases (b, "type", { 0, 1, 2, 3 }); });
