#include "FreqTestHost.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The frequency processor alone, one 512-sample stereo block of noise at 48 kHz per iteration.
// range(0): 0 frequency shift, 1 ring modulation. range(1) = 0: every parameter settled and
// unmodulated (carriers rendered per block); 1: the carrier frequency, a harmonic gain and the
// dry/wet receive modulation, which forces the per-sample carrier path.
void BM_FreqProcessorBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;
    const bool ringMode = state.range (0) != 0;
    const bool modulated = state.range (1) != 0;

    shardex::test::FreqTestHost host;
    auto& freq = host.freq;
    host.setFreqParameter ("Mode", ringMode ? 1.0f : 0.0f);
    host.setFreqParameter ("FreqShiftFreq", 100.0f);
    host.setFreqParameter ("RingModFreq", 200.0f);
    host.setFreqParameter ("Harmonic1", 50.0f);
    host.setFreqParameter ("Harmonic2", 25.0f);
    host.setFreqParameter ("Inharmonicity", 20.0f);
    host.setFreqParameter ("DryWet", 80.0f);
    freq.prepare (sampleRate, 2, blockSize);

    for (auto* destination : freq.getModulatableParameters())
    {
        destination->modulationBuffer.setSize (2, blockSize);
        destination->modulationBuffer.clear();
    }

    if (modulated)
    {
        // A slow sine, as an LFO connection would write it.
        for (auto* destination : { &freq.getShiftFrequency(), &freq.getRingFrequency(), &freq.getHarmonic (1), &freq.getDryWet() })
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    destination->modulationBuffer.setSample (c, i, 0.05f * std::sin (0.01f * (float) i));
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (42);

    auto fillNoise = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
    };

    // Past the fade-in and the parameter ramps, so the constant case really is constant.
    for (int i = 0; i < 4; ++i)
    {
        fillNoise();
        freq.process (buffer, blockSize);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        fillNoise();
        state.ResumeTiming();

        freq.process (buffer, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
    }

    state.counters["blockSeconds"] = blockSize / sampleRate;
    state.SetItemsProcessed (state.iterations() * blockSize);
}
}

BENCHMARK (BM_FreqProcessorBlock)
    ->ArgNames ({ "ring", "modulated" })
    ->Args ({ 0, 0 })->Args ({ 0, 1 })->Args ({ 1, 0 })->Args ({ 1, 1 })
    ->Unit (benchmark::kMicrosecond);
