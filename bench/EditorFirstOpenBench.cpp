#include "EditorFirstOpenProbe.h"

#include "core/PluginProcessor.h"
#include "plugin/ShardexPlugin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// The first opening in a process: everything the editor loads or builds once per process
// (fonts, looks, icons, caches) is paid here and not in BM_EditorOpen's later cycles. Every
// sample is a fresh process (this program again, with the probe's flag), which opens the
// editor of a new instance once, up to its first paint, and prints its times.
void BM_EditorFirstOpen (benchmark::State& state)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    double createTotal = 0.0, paintTotal = 0.0, processTotal = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        juce::ChildProcess probe;

        if (! probe.start (juce::StringArray { self, firstOpenProbeFlag }, juce::ChildProcess::wantStdOut))
        {
            state.SkipWithError ("the probe did not start");
            return;
        }

        const auto output = probe.readAllProcessOutput();
        probe.waitForProcessToFinish (60000);
        const auto process = millisecondsSince (start);
        const auto times = juce::StringArray::fromTokens (output.fromLastOccurrenceOf (firstOpenProbeTag, false, false).trim(), true);

        if (probe.getExitCode() != 0 || times.size() < 2)
        {
            state.SkipWithError ("the probe failed");
            return;
        }

        const auto create = times[0].getDoubleValue(), paint = times[1].getDoubleValue();
        state.SetIterationTime ((create + paint) / 1000.0);
        createTotal += create;
        paintTotal += paint;
        processTotal += process;
    }

    const auto n = (double) state.iterations();
    state.counters["create_ms"] = createTotal / n;
    state.counters["paint_ms"] = paintTotal / n;
    state.counters["process_ms"] = processTotal / n;
}
BENCHMARK (BM_EditorFirstOpen)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (10);
}

int runEditorFirstOpenProbe()
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();

    const auto start = Clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    const auto create = millisecondsSince (start);

    const auto paintStart = Clock::now();
    auto firstPaint = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto paint = millisecondsSince (paintStart);
    benchmark::DoNotOptimize (firstPaint);

    p->editorBeingDeleted (editor.get());
    editor = nullptr;

    std::printf ("%s %.3f %.3f\n", firstOpenProbeTag, create, paint);
    std::fflush (stdout);
    return 0;
}
