#include "core/PluginProcessor.h"
#include "engine/ShardexProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// Opening the editor offscreen up to its first paint, and closing it: over the new instance's
// list (one empty row), and over the longest list a load keeps (range(0) != 0), every source
// joined to every parameter that takes modulation.
void BM_EditorOpen (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = corvel::createPluginInstance<ShardexProcessor>();
    auto& matrix = p->getModulationMatrix();

    if (state.range (0) != 0)
        for (auto& source : matrix.getSourceNames())
            for (auto& destination : matrix.getDestinationIDs())
                matrix.addModulation (source, destination);

    state.counters["connections"] = (double) matrix.getTree().getNumChildren();

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
        auto firstPaint = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (firstPaint);

        p->editorBeingDeleted (editor.get());
        editor = nullptr;
    }
}
BENCHMARK (BM_EditorOpen)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
}
