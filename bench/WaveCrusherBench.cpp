#include "core/PluginProcessor.h"
#include "engine/WaveCrusherProcessor.h"
#include "modulation/ModulationMatrix.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
// Just the wave-crusher and a modulation matrix around it.
class CrusherBenchHost : public corvel::PluginProcessor
{
public:
    CrusherBenchHost() : crusher (*this, matrix) {}

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getCopyrightYear() const override { return 2018; }
    corvel::PluginEditor* createPluginEditor() override { return nullptr; }
    void paramChanged (corvel::Param&) override {}

    juce::ValueTree tree { qz::ModulationIds::matrix };
    qz::ModulationMatrix matrix { tree, &getUndoManager() };
    WaveCrusherProcessor crusher;
};

// One 512-sample stereo block at 48 kHz per iteration, Morph, Pulse Width and Sync at work,
// with a square wavetable. Argument 0: a 110 Hz tone with overtones (wavesets of ~436
// samples); 1: noise (wavesets of a few samples, the most renders per block).
void BM_WaveCrusherBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto host = corvel::createPluginInstance<CrusherBenchHost>();
    const int blockSize = 512;
    const double sampleRate = 48000.0;
    auto& crusher = host->crusher;
    crusher.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> table (1, 2048);
    for (int i = 0; i < 2048; ++i)
        table.setSample (0, i, i < 1024 ? 1.0f : -1.0f);
    crusher.getSwapper (0).setWavetable (table);
    crusher.getSwapper (1).setWavetable (table);

    auto& tree = host->getParameterTree();
    tree.getParameter ("waveCrusherMorph")->setValueNotifyingHost (0.6f);
    tree.getParameter ("waveCrusherPulseWidth")->setValueNotifyingHost (0.3f);
    tree.getParameter ("waveCrusherSync")->setValueNotifyingHost (0.5f);
    tree.getParameter ("waveCrusherDryWet")->setValueNotifyingHost (0.8f);

    // A second of input, played in a loop.
    const int length = (int) sampleRate;
    juce::AudioBuffer<float> source (2, length);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
        {
            const double t = 2.0 * juce::MathConstants<double>::pi * 110.0 * i / sampleRate;
            const float tone = (float) (0.5 * std::sin (t) + 0.2 * std::sin (3.0 * t + c) + 0.1 * std::sin (7.0 * t));
            source.setSample (c, i, state.range (0) == 0 ? tone : random.nextFloat() - 0.5f);
        }

    juce::AudioBuffer<float> block (2, blockSize);
    int position = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, source, c, position, blockSize);
        position = (position + blockSize) % (length - blockSize);
        state.ResumeTiming();

        crusher.process (block, (float) crusher.getLatencySamples());
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    state.counters["blockSeconds"] = blockSize / sampleRate;
    state.SetItemsProcessed (state.iterations() * blockSize);
}
}

BENCHMARK (BM_WaveCrusherBlock)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
