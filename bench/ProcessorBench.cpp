#include "core/PluginProcessor.h"
#include "engine/ShardexProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
void setEveryBlock (ShardexProcessor& p, bool on)
{
    for (auto& id : p.getEnableParameterIds())
        if (auto* param = p.getParameterTree().getParameter (id))
            param->setValueNotifyingHost (on ? 1.0f : 0.0f);
}

// Whole plug-in, one host block per iteration, stereo noise at 48 kHz. range(1): 0 every
// block and filter switched off, 1 all on with settings that make each one work.
void BM_ProcessBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexProcessor>();
    const int blockSize = (int) state.range (0);
    const double sampleRate = 48000.0;
    const bool everyBlockOn = state.range (1) != 0;

    setEveryBlock (*p, everyBlockOn);

    if (everyBlockOn)
        for (auto* id : { "bitCrusherDrive", "bitCrusherCrush", "bitCrusherDownsamp" })
            if (auto* param = p->getParameterTree().getParameter (id))
                param->setValueNotifyingHost (0.5f);

    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (42);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
        state.ResumeTiming();

        p->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Share of one core in real time: processing time over the block's duration.
    state.counters["blockSeconds"] = blockSize / sampleRate;
    state.SetItemsProcessed (state.iterations() * blockSize);
}
}

BENCHMARK (BM_ProcessBlock)->Args ({ 512, 0 })->Args ({ 512, 1 })->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The plug-in writes its settings when it closes: keep them out of the real home folder.
    auto root = juce::File::createTempFile ("shardex-bench");
    root.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    ::setenv ("SHARDEX_SYSTEM_DATA_DIR", root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);

    ::benchmark::Initialize (&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    root.deleteRecursively();
    return 0;
}
