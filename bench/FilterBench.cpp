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

    runBlocks (state, filter.getParameters().modulatable(),
               [&] (auto& block, int n) { filter.process (block, n); });
}
}

BENCHMARK (BM_FiltersBlock)->Apply ([] (auto* b) { realTimeCases (b, "type", { 0, 1, 2, 3 }); });

namespace
{
// What a transport jump costs a filter stage whose comb has run for ten seconds (its delay
// line full): the reset, then the next 64-sample block, against a block alone. Arg: 0 the
// block alone, 1 reset and block.
void BM_CombFilterReset (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ModuleHost<FiltersProcessor> host ([] (auto& p, auto& m) { return std::make_unique<FiltersProcessor> (p, m, "Input Filter"); });
    auto& filter = *host.module;
    host.setReal ("InputFilterActive", 1.0f);
    host.setReal ("InputFilterType", 3.0f);
    host.setReal ("InputFilterFreq", 1000.0f);
    host.setReal ("InputFilterRes", 0.6f);
    constexpr int blockSize = 64;
    filter.prepare (sampleRate, blockSize);

    InputLoop input (InputLoop::noise);
    juce::AudioBuffer<float> block (2, blockSize);

    for (int done = 0; done < 10 * (int) sampleRate; done += blockSize)
    {
        input.fill (block, blockSize);
        filter.process (block, blockSize);
    }

    const auto withReset = state.range (0) != 0;

    for (auto _ : state)
    {
        input.fill (block, blockSize);

        // Writing a block refills what the reset cleared, so every reset clears as much.
        if (withReset)
            filter.reset();

        filter.process (block, blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
}
}

BENCHMARK (BM_CombFilterReset)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
