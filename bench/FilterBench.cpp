#include "engine/CombFilter.h"
#include "engine/FilterKernels.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace
{
constexpr int blockSize = 512;
constexpr float sampleRate = 48000.0f;

std::unique_ptr<corvel::CorvelFilter> makeKernel (int type)
{
    switch (type)
    {
        case 0:  return std::make_unique<ShardexLowPassFilter>();
        case 1:  return std::make_unique<ShardexBandPassFilter>();
        case 2:  return std::make_unique<ShardexHiPassFilter>();
        default: return std::make_unique<ShardexCombFilter>();
    }
}

// One stereo block through one kernel per channel, as the filter stage runs them.
// range(0): 0 low-pass, 1 band-pass, 2 high-pass, 3 comb.
// range(1) = 0: cutoff and resonance set once per block, the block processed at once;
// 1: cutoff modulated, set before every sample and processed sample by sample.
void BM_FilterKernelStereoBlock (benchmark::State& state)
{
    const auto type = (int) state.range (0);
    const bool modulated = state.range (1) != 0;

    std::array<std::unique_ptr<corvel::CorvelFilter>, 2> kernels { makeKernel (type), makeKernel (type) };
    std::array<corvel::FreqResControlledFilter*, 2> controls {};

    for (size_t c = 0; c < 2; ++c)
    {
        kernels[c]->prepare (blockSize, sampleRate);
        controls[c] = dynamic_cast<corvel::FreqResControlledFilter*> (kernels[c].get());
        controls[c]->setResonance (0.6f);
        controls[c]->setCutoff (1000.0f, false);
    }

    juce::Random random (3);
    juce::AudioBuffer<float> noise (2, blockSize), block (2, blockSize);
    std::array<float, blockSize> cutoffs {};

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (c, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    // A slow sweep over three octaves, different in every block.
    float phase = 0.0f;

    for (auto _ : state)
    {
        state.PauseTiming();
        block.makeCopyOf (noise, true);

        for (int i = 0; i < blockSize; ++i)
        {
            cutoffs[(size_t) i] = 500.0f + 3500.0f * (0.5f + 0.5f * std::sin (phase));
            phase += 0.0005f;
        }
        state.ResumeTiming();

        for (size_t c = 0; c < 2; ++c)
        {
            auto* samples = block.getWritePointer ((int) c);

            if (modulated)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    controls[c]->setCutoff (cutoffs[(size_t) i], false);
                    controls[c]->setResonance (0.6f);
                    samples[i] = kernels[c]->processSample (samples[i]);
                }
            }
            else
            {
                controls[c]->setCutoff (1000.0f, false);
                controls[c]->setResonance (0.6f);
                kernels[c]->process (samples, blockSize);
            }
        }

        benchmark::DoNotOptimize (block.getReadPointer (1));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
}

BENCHMARK (BM_FilterKernelStereoBlock)
    ->ArgNames ({ "type", "modulated" })
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
