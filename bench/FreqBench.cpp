#include "engine/FreqProcessor.h"
#include "RealTimeBench.h"

namespace
{
using namespace shardex::bench;

// The frequency processor (ring: 0 frequency shift, 1 ring modulation) with two harmonics,
// inharmonicity and dry/wet in use. Modulated, every modulatable parameter follows a
// connection, which forces the per-sample carrier path; else carriers render per block.
void BM_FreqProcessorBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ModuleHost<FreqProcessor> host ([] (auto& p, auto& m) { return std::make_unique<FreqProcessor> (p, m); });
    auto& freq = *host.module;
    host.setReal ("freqProcessorMode", (float) variantOf (state));
    host.setReal ("freqProcessorFreqShiftFreq", 100.0f);
    host.setReal ("freqProcessorRingModFreq", 200.0f);
    host.setReal ("freqProcessorHarmonic1", 50.0f);
    host.setReal ("freqProcessorHarmonic2", 25.0f);
    host.setReal ("freqProcessorInharmonicity", 20.0f);
    host.setReal ("freqProcessorDryWet", 80.0f);
    freq.prepare (sampleRate, 2, blockSizeOf (state));

    runBlocks (state, freq.getParameters().modulatable(),
               [&] (auto& block, int n) { freq.process (block, n); });
}
}

BENCHMARK (BM_FreqProcessorBlock)->Apply ([] (auto* b) { realTimeCases (b, "ring", { 0, 1 }); });
