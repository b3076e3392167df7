#pragma once

#include "unit/support/BareProcessor.h"

#include "core/PluginProcessor.h"
#include "modulation/ModulationMatrix.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

/**
    What every audio benchmark shares: 48 kHz stereo, blocks of 16, 64 and 256 samples, each
    with constant and with modulated parameters, and the cost reported as "core%", the share
    of one core the work takes in real time (processing time over the block's duration, x100).
    The reported time is the processing alone (manual timing around the process call).

    Arguments: range(0) block size, range(1) modulated (0/1), range(2) the benchmark's own
    variant (filter type, mode...), when it has one.
*/
namespace shardex::bench
{
constexpr double sampleRate = 48000.0;

inline int blockSizeOf (const benchmark::State& state) { return (int) state.range (0); }
inline bool isModulated (const benchmark::State& state) { return state.range (1) != 0; }
inline int variantOf (const benchmark::State& state) { return (int) state.range (2); }

/** Registers the block-size x modulation cases. */
inline void realTimeCases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "block", "modulated" })->ArgsProduct ({ { 16, 64, 256 }, { 0, 1 } })
        ->Unit (benchmark::kMicrosecond)->UseManualTime();
}

/** The same cases for each of the given variants. */
inline void realTimeCases (benchmark::internal::Benchmark* b, const char* variantName, std::vector<int64_t> variants)
{
    b->ArgNames ({ "block", "modulated", variantName })
        ->ArgsProduct ({ { 16, 64, 256 }, { 0, 1 }, variants })
        ->Unit (benchmark::kMicrosecond)->UseManualTime();
}

/** Adds "core%", the measured time of one block over the block's duration, x100. */
inline void reportCoreLoad (benchmark::State& state, int blockSize, double secondsProcessing)
{
    const auto secondsPerBlock = state.iterations() > 0 ? secondsProcessing / (double) state.iterations() : 0.0;
    state.counters["core%"] = 100.0 * secondsPerBlock * sampleRate / blockSize;
    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** A second of stereo input played in a loop: every block differs and fetching one costs a copy. */
class InputLoop
{
public:
    enum Kind { noise, tone };

    explicit InputLoop (Kind kind) : samples (2, (int) sampleRate)
    {
        juce::Random random (7);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < samples.getNumSamples(); ++i)
            {
                // 110 Hz with overtones: long wavesets, unlike noise.
                const double t = juce::MathConstants<double>::twoPi * 110.0 * i / sampleRate;
                const auto toneSample = (float) (0.5 * std::sin (t) + 0.2 * std::sin (3.0 * t + c) + 0.1 * std::sin (7.0 * t));
                samples.setSample (c, i, kind == tone ? toneSample : random.nextFloat() - 0.5f);
            }
    }

    void fill (juce::AudioBuffer<float>& block, int numSamples)
    {
        if (position + numSamples > samples.getNumSamples())
            position = 0;

        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, samples, c, position, numSamples);

        position += numSamples;
    }

private:
    juce::AudioBuffer<float> samples;
    int position = 0;
};

/**
    Writes each destination's modulation for the block as a connection would: a slow sine of
    its own phase, different on each channel. Unmodulated, it leaves the buffers' clear mark,
    which is what the matrix does for a parameter no connection reaches.
*/
class ModulationFeed
{
public:
    explicit ModulationFeed (bool modulatedToUse) : modulated (modulatedToUse), wave (2, loopLength)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < loopLength; ++i)  // three whole cycles, so the loop joins up
                wave.setSample (c, i, 0.15f * (float) std::sin (juce::MathConstants<double>::twoPi * (3.0 * i / loopLength + 0.25 * c)));
    }

    template <typename Destinations>
    void prepare (const Destinations& destinations, int blockSize)
    {
        for (auto* d : destinations)
        {
            d->modulationBuffer.setSize (2, blockSize);
            d->modulationBuffer.clear();
        }
    }

    template <typename Destinations>
    void feed (const Destinations& destinations, int numSamples)
    {
        int offset = 0;

        for (auto* d : destinations)
        {
            if (! modulated)
            {
                d->modulationBuffer.clear();
                continue;
            }

            offset = (offset + 997) % (loopLength - numSamples);
            const auto start = (position + offset) % (loopLength - numSamples);

            for (int c = 0; c < 2; ++c)
                d->modulationBuffer.copyFrom (c, 0, wave, c, start, numSamples);
        }

        position = (position + numSamples) % loopLength;
    }

private:
    static constexpr int loopLength = 16384;
    bool modulated;
    juce::AudioBuffer<float> wave;
    int position = 0;
};

/**
    The loop shared by the audio benchmarks: per iteration the next block of input and this
    block's modulation for the destinations, then process (block, numSamples), which alone is
    timed. Runs a few thousand samples first so fades and parameter ramps have ended.
*/
template <typename Destinations, typename Process>
void runBlocks (benchmark::State& state, const Destinations& destinations, Process&& process,
                InputLoop::Kind input = InputLoop::noise)
{
    const auto blockSize = blockSizeOf (state);
    InputLoop source (input);
    ModulationFeed modulation (isModulated (state));
    modulation.prepare (destinations, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);

    auto nextInputs = [&]
    {
        source.fill (block, blockSize);
        modulation.feed (destinations, blockSize);
    };

    for (int done = 0; done < 8192; done += blockSize)
    {
        nextInputs();
        process (block, blockSize);
    }

    // Only the processing is timed: the copies that make the next block's inputs are not.
    using Clock = std::chrono::steady_clock;
    double total = 0.0;

    for (auto _ : state)
    {
        nextInputs();
        const auto start = Clock::now();
        process (block, blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
        const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();
        state.SetIterationTime (seconds);
        total += seconds;
    }

    reportCoreLoad (state, blockSize, total);
}

/** Sets a parameter of the processor by ID to a value of its real range. */
inline void setReal (corvel::PluginProcessor& processor, const juce::String& id, float realValue)
{
    auto* p = processor.getParameterTree().getParameter (id);
    jassert (p != nullptr);
    p->setValueNotifyingHost (p->convertTo0to1 (realValue));
}

/** The smallest framework processor around one module and the modulation matrix it
    registers with. make builds the module from the processor and the matrix. */
template <typename Module>
class ModuleHost : public shardex::test::BareProcessor
{
public:
    using Factory = std::function<std::unique_ptr<Module> (corvel::PluginProcessor&, qz::ModulationMatrix&)>;

    explicit ModuleHost (const Factory& make) : module (make (*this, matrix)) {}

    /** Sets a parameter by ID to a value of its real range. */
    void setReal (const juce::String& id, float realValue) { bench::setReal (*this, id, realValue); }

    std::unique_ptr<Module> module;
};

/** A square wave, one cycle of 2048 samples: a wavetable that makes the wave-crusher work. */
inline juce::AudioBuffer<float> squareWavetable()
{
    juce::AudioBuffer<float> table (1, 2048);

    for (int i = 0; i < table.getNumSamples(); ++i)
        table.setSample (0, i, i < table.getNumSamples() / 2 ? 1.0f : -1.0f);

    return table;
}
}
