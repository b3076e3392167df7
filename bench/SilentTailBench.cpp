#include "core/PluginProcessor.h"
#include "plugin/ShardexPlugin.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

// What a second of silence after loud input costs against a second of the input itself: a
// tail that decays into subnormal numbers would cost far more than the body. Compare the two
// runs' items_per_second (samples per second of processing time): the tail should process at
// least 1 / 1.2 as many.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int bodySeconds = 5, tailSeconds = 30;

// Every block on, resonant filters, and the settings that make each block work.
std::unique_ptr<ShardexProcessor> makeBusyProcessor()
{
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    auto& tree = p->getParameterTree();

    const struct { const char* id; float value; } settings[] = {
        { "InputFilterActive", 1.0f }, { "InputFilterRes", 0.95f }, { "InputFilterType", 1.0f / 15.0f },
        { "OutputFilterActive", 1.0f }, { "OutputFilterRes", 0.95f }, { "OutputFilterType", 3.0f / 15.0f },
        { "bitCrusherActive", 1.0f }, { "bitCrusherDrive", 0.5f }, { "bitCrusherCrush", 0.3f }, { "bitCrusherDownsamp", 0.3f },
        { "waveCrusherActive", 1.0f }, { "waveCrusherMorph", 0.6f }, { "freqProcessorActive", 1.0f }, { "freqProcessorMode", 1.0f },
    };

    for (const auto& s : settings)
        if (auto* parameter = tree.getParameter (s.id))
            parameter->setValueNotifyingHost (s.value);

    auto& matrix = p->getModulationMatrix();
    matrix.addModulation ("LfoProcessor0", "InputFilterFreq");
    matrix.addModulation ("LfoProcessor1", "freqProcessorRingModFreq");
    matrix.addModulation ("EnvProcessor0", "OutputFilterFreq");
    matrix.addModulation ("StepSequencerProcessor0", "waveCrusherMorph");

    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    return p;
}

void process (ShardexProcessor& p, juce::AudioBuffer<float>& buffer, juce::Random* noise, int seconds)
{
    juce::MidiBuffer midi;

    for (int block = 0; block < seconds * (int) sampleRate / blockSize; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, noise != nullptr ? noise->nextFloat() - 0.5f : 0.0f);

        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}

// range(0): 0 the body (five seconds of noise), 1 the tail (thirty seconds of silence right
// after five of noise, which run untimed).
void BM_SilentTail (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = makeBusyProcessor();
    const auto tail = state.range (0) != 0;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (3);

    for (auto _ : state)
    {
        state.PauseTiming();
        p->prepareToPlay (sampleRate, blockSize);

        if (tail)
            process (*p, buffer, &random, bodySeconds);

        state.ResumeTiming();
        process (*p, buffer, tail ? nullptr : &random, tail ? tailSeconds : bodySeconds);
    }

    const auto seconds = tail ? tailSeconds : bodySeconds;
    state.SetItemsProcessed (state.iterations() * seconds * (juce::int64) sampleRate);
    state.counters["audioSeconds"] = seconds;
}
}

BENCHMARK (BM_SilentTail)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
