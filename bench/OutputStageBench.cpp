#include "engine/DryWetProcessor.h"
#include "modulation/ModulationMatrix.h"
#include "StubProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
/** Gives a destination this block's modulation, as a connection would. */
void writeModulation (qz::ModulationDestination& d, int blockSize, float phase)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            d.modulationBuffer.setSample (c, i, 0.1f * std::sin (phase + 0.01f * (float) i));
}

// The output stage on one 512-sample stereo block at 48 kHz: dry and wet levels, switches and
// limiters. range(0) = 1 modulates both levels (per-sample decibel conversion), 0 keeps them
// constant (one vector scaling per channel).
void BM_OutputStageBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const bool modulated = state.range (0) != 0;
    constexpr int blockSize = 512;

    shardex::test::StubProcessor proc;
    juce::ValueTree tree ("matrix");
    qz::ModulationMatrix matrix (tree, nullptr);
    qz::DryWetProcessor stage (proc.tree, matrix, "dry", "wet", "bypassDrySignal", "bypassWetSignal", "Output - ", "MainOutput > ");
    stage.prepare (blockSize);

    for (auto* d : stage.getModulatableParameters())
        d->modulationBuffer.setSize (2, blockSize);

    juce::AudioBuffer<float> wet (2, blockSize), dry (2, blockSize);
    juce::Random random (7);
    float phase = 0.0f;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                wet.setSample (c, i, random.nextFloat() - 0.5f);
                dry.setSample (c, i, random.nextFloat() - 0.5f);
            }

        for (auto* d : stage.getModulatableParameters())
        {
            if (modulated)
                writeModulation (*d, blockSize, phase += 0.1f);
            else
                d->modulationBuffer.clear();
        }
        state.ResumeTiming();

        stage.process (wet, dry, blockSize);
        benchmark::DoNotOptimize (wet.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_OutputStageBlock)->ArgName ("modulated")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
}
