#include "ChainSettings.h"
#include "Lv2Instance.h"
#include "Lv2RunProbe.h"
#include "RealTimeBench.h"

#include <chrono>

namespace
{
using namespace shardex::bench;

/** The state a host would restore: the whole chain, with the eight connections when asked,
    saved by an instance of the plug-in made here (the binary under test has its own). The
    wave-crusher keeps the wavetable it starts with, as the state names none. */
juce::MemoryBlock chainState (int blockSize, bool modulated)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    switchEverythingOn (*p);

    if (modulated)
        connectEight (*p);

    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    juce::MemoryBlock state;
    p->getStateInformation (state);
    return state;
}

std::unique_ptr<Lv2Instance> makeInstance (int blockSize, bool modulated, const juce::File& bundle = juce::File (SHARDEX_LV2_BUNDLE))
{
    const auto state = chainState (blockSize, modulated);
    auto instance = std::make_unique<Lv2Instance> (bundle, sampleRate, blockSize);

    if (! instance->isValid() || ! instance->restoreState (state))
        return {};

    return instance;
}

/** Plays the input loop through the instance, block by block. */
void playBlocks (Lv2Instance& instance, InputLoop& input, int blockSize, int numBlocks)
{
    for (int b = 0; b < numBlocks; ++b)
    {
        input.fill (instance.getInputPorts(), blockSize);
        instance.run (blockSize);
    }
}

// The whole chain through the built LV2 bundle, as a host runs it: one host block per
// iteration through the descriptor's run, JUCE's wrapper and all. Modulated: the eight
// connections of BM_ProcessBlock. The difference to BM_ProcessBlock is the wrapper's work and
// a host's copies of the ports (not timed here: the host's).
void BM_Lv2ProcessBlock (benchmark::State& state)
{
    const auto blockSize = blockSizeOf (state);
    auto instance = makeInstance (blockSize, isModulated (state));

    if (instance == nullptr)
    {
        state.SkipWithError ("the LV2 bundle did not load or take the state");
        return;
    }

    InputLoop input (InputLoop::noise);

    // Fades and ramps end first, as in the other chain benchmarks.
    playBlocks (*instance, input, blockSize, 8192 / blockSize + 1);

    double total = 0.0;

    for (auto _ : state)
    {
        input.fill (instance->getInputPorts(), blockSize);
        const auto start = std::chrono::steady_clock::now();
        instance->run (blockSize);
        benchmark::DoNotOptimize (instance->getOutputPorts().getReadPointer (0));
        benchmark::ClobberMemory();
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);
        total += seconds;
    }

    reportCoreLoad (state, blockSize, total);
    state.counters["latency"] = instance->getLatency();
}
}

BENCHMARK (BM_Lv2ProcessBlock)->Apply ([] (auto* b) { realTimeCases (b); });

int runLv2RunProbe (int blockSize, int seconds, const char* bundlePath)
{
    if (blockSize < 1 || seconds < 1)
        return 2;

    auto instance = bundlePath != nullptr ? makeInstance (blockSize, true, juce::File (bundlePath))
                                          : makeInstance (blockSize, true);

    if (instance == nullptr)
        return 1;

    InputLoop input (InputLoop::noise);
    const auto numBlocks = (int) (seconds * sampleRate) / blockSize;
    playBlocks (*instance, input, blockSize, numBlocks);
    return 0;
}
