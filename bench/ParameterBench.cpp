#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/ParamsUtils.h"
#include "unit/support/StubProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

// One module's per-block read of a skewed frequency parameter, real values, both channels.
// range(1) = 0: settled and unmodulated (the constant-block path); 1: a connection wrote
// modulation this block (per-sample add and clip).
void BM_ModulatableParamBlockRead (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int blockSize = (int) state.range (0);
    const bool modulated = state.range (1) != 0;

    shardex::test::StubProcessor proc;
    auto* param = qz::ParamsUtils::createAndAddFloatParam (proc.tree, "cutoff", "Cutoff", { 20.0f, 20000.0f, 0.0f, 0.3f },
                                                           " Hz", 1, 1000.0f, false, true, false, 1);
    qz::ExtendedParamWithIDModulatable destination (proc.tree, param, "Cutoff");

    juce::AudioBuffer<float> out (2, blockSize);
    destination.modulationBuffer.setSize (2, blockSize);
    destination.modulationBuffer.clear();

    // Let the first ramp end so the constant case really is constant.
    for (int i = 0; i < 512 / blockSize + 2; ++i)
        destination.getRealValuesBlock (out.getArrayOfWritePointers(), 0, blockSize, true);

    juce::Random random (7);

    for (auto _ : state)
    {
        if (modulated)
        {
            state.PauseTiming();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    destination.modulationBuffer.setSample (c, i, random.nextFloat() - 0.5f);
            state.ResumeTiming();
        }

        auto constant = destination.getRealValuesBlock (out.getArrayOfWritePointers(), 0, blockSize, true);
        benchmark::DoNotOptimize (constant);
        benchmark::DoNotOptimize (out.getReadPointer (1));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
}

BENCHMARK (BM_ModulatableParamBlockRead)
    ->ArgNames ({ "block", "modulated" })
    ->Args ({ 64, 0 })->Args ({ 64, 1 })->Args ({ 512, 0 })->Args ({ 512, 1 })
    ->Unit (benchmark::kNanosecond);
