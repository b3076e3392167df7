#include "core/PluginProcessor.h"
#include "plugin/ShardexPlugin.h"
#include "PostedMessages.h"

#include <benchmark/benchmark.h>

namespace
{
// Opening the editor offscreen up to its first paint, and closing it: over the new instance's
// list (one empty row), and over the longest list a load keeps (range(0) != 0), every source
// joined to every parameter that takes modulation. The messages a cycle posted run after it,
// untimed, as a host's loop runs them: kept, they grew the process by about 55 KB a cycle.
void BM_EditorOpen (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    auto& matrix = p->getModulationMatrix();

    if (state.range (0) != 0)
        for (auto& source : matrix.getSourceNames())
            for (auto& destination : matrix.getDestinationIDs())
                matrix.addModulation (source, destination);

    state.counters["connections"] = (double) matrix.getTree().getNumChildren();
    // The time includes closing; the counters give the opening alone (creation up to the
    // first paint) and the closing, each a mean per cycle in milliseconds.
    double openTotal = 0.0, closeTotal = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        auto firstPaint = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (firstPaint);
        const auto painted = juce::Time::getMillisecondCounterHiRes();

        p->editorBeingDeleted (editor.get());
        editor = nullptr;
        const auto closed = juce::Time::getMillisecondCounterHiRes();
        openTotal += painted - start;
        closeTotal += closed - painted;

        state.PauseTiming();
        shardex::bench::runPostedMessages();
        state.ResumeTiming();
    }

    const auto cycles = (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
    state.counters["open_ms"] = openTotal / cycles;
    state.counters["close_ms"] = closeTotal / cycles;
}
BENCHMARK (BM_EditorOpen)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// A state holding the longest list a load keeps, loaded while the editor is open, up to the
// next paint: the list's rows come one by one, and those out of sight stay bare.
void BM_EditorLoadWhileOpen (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexPlugin>();
    juce::MemoryBlock newInstance, fullList;
    p->getStateInformation (newInstance);
    auto& matrix = p->getModulationMatrix();

    for (auto& source : matrix.getSourceNames())
        for (auto& destination : matrix.getDestinationIDs())
            matrix.addModulation (source, destination);

    p->getStateInformation (fullList);
    state.counters["connections"] = (double) matrix.getTree().getNumChildren();
    p->setStateInformation (newInstance.getData(), (int) newInstance.getSize());
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());

    for (auto _ : state)
    {
        p->setStateInformation (fullList.getData(), (int) fullList.getSize());
        auto paint = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (paint);

        state.PauseTiming();
        p->setStateInformation (newInstance.getData(), (int) newInstance.getSize());
        state.ResumeTiming();
    }

    p->editorBeingDeleted (editor.get());
    editor = nullptr;
}
BENCHMARK (BM_EditorLoadWhileOpen)->Unit (benchmark::kMillisecond);
}
