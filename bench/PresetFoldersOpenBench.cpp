#include "PageCache.h"
#include "PresetFoldersWorld.h"

#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/PluginWindowsHolder.h"
#include "plugin/ShardexPlugin.h"
#include "presets_ui/NonModalTopWindow.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

// Built on the code before the preset lists were read off the message thread too, or before
// the process's instances shared their reads, to measure it.
#if __has_include("core/presets/PresetListCheck.h")
    #define SHARDEX_LISTS_CHECKED_ON_A_WORKER 1
#else
    #define SHARDEX_LISTS_CHECKED_ON_A_WORKER 0
#endif

#if __has_include("core/SharedReadThread.h")
    #define SHARDEX_READS_SHARED 1
    #include "core/SharedReadThread.h"
    #include "core/presets/PresetFolderListing.h"
    #include "core/presets/PresetSummaries.h"
#else
    #define SHARDEX_READS_SHARED 0
#endif

namespace
{
using shardex::bench::PresetFoldersWorld;

double threadCpuMs()
{
    timespec t {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

void pumpUntil (const std::function<bool()>& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 60000;

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

// Creating an instance (what a host does when it loads the plug-in) with 20,000 user presets
// in 40 banks of 500, or none. Cold: a host's first instance after a reboot, every file out of
// the page cache and nothing of it known to the process (its summaries and listings forgotten);
// warm: read before and unchanged. The destruction is not timed, nor the host's first question
// about the programs (first_programs_ms).
void BM_InstanceCreatedWithManyPresets (benchmark::State& state)
{
    const auto presets = (int) state.range (0);
    const bool cold = state.range (1) != 0;
    PresetFoldersWorld world;
    juce::Array<juce::File> files;

    for (int bank = 0; bank < presets / 500; ++bank)
        files.addArray (world.writePresets (world.userRoot.getChildFile ("Bank " + juce::String (bank)), 500, bank * 500 + 1));

    {
        // Every file read once.
        auto first = corvel::createPluginInstance<ShardexPlugin>();
       #if SHARDEX_LISTS_CHECKED_ON_A_WORKER
        pumpUntil ([&] { return ! first->getPresetManager()->getLists().isChecking(); });
       #endif
    }

    int64_t programs = 0;
    double programsMs = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();

        if (cold)
        {
           #if SHARDEX_READS_SHARED
            corvel::SharedReadThread::get()->waitUntilIdle (600000);
            corvel::presetsummaries::forgetEverything();
            corvel::PresetFolderListing::forgetEverything();
           #endif
            shardex::bench::evictFromPageCache (files);
        }

        state.ResumeTiming();
        auto instance = corvel::createPluginInstance<ShardexPlugin>();
        state.PauseTiming();
        const auto asked = juce::Time::getMillisecondCounterHiRes();
        programs = instance->getNumPrograms();
        programsMs += juce::Time::getMillisecondCounterHiRes() - asked;
        instance = nullptr;
        state.ResumeTiming();
    }

    state.counters["presets"] = (double) files.size();
    state.counters["programs"] = (double) programs;
    state.counters["first_programs_ms"] = benchmark::Counter (programsMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK (BM_InstanceCreatedWithManyPresets)->ArgNames ({ "presets", "cold" })->Args ({ 20000, 1 })->Args ({ 20000, 0 })
    ->Args ({ 0, 0 })->Unit (benchmark::kMillisecond)->UseRealTime();

// Opening the preset browser after another program wrote 3,000 new presets into the bank it
// shows: the time from the click until the window is shown (the iteration's time), until
// its first rows show and until all of them do, with the message thread's CPU time over the
// whole of it. Between iterations the bank's files are replaced by 3,000 others, never read.
void BM_BrowserOpenedOnNewPresets (benchmark::State& state)
{
    PresetFoldersWorld world;
    constexpr int newPresets = 3000;
    auto instance = corvel::createPluginInstance<ShardexPlugin>();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    auto& holder = dynamic_cast<corvel::PluginEditor&> (*editor).getWindowsHolder();
    auto& browser = *holder.getPresetsBrowser();
    auto& window = holder.getPresetsBrowserWindow();

    const auto bank = world.userRoot.getChildFile ("Cold");
    auto files = world.writePresets (bank, 1);
    holder.showBrowserWindow (window);
    pumpUntil ([&] { return ! browser.isWalkingRoots(); });
    auto& page = *browser.getPresetPages()[browser.getTabIndex (corvel::PresetsBrowserTabbedComponent::userTab)];
    pumpUntil ([&] { return page.getBanksTree().getFileTree().findItemFor (bank) != nullptr && ! page.isListing(); });
    page.getBanksTree().selectFolder (bank);
    pumpUntil ([&] { return page.getFiles().size() == 1; });

    double shownMs = 0, firstRowsMs = 0, allRowsMs = 0, cpuMs = 0;
    int round = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        window.showWindow (false);
       #if SHARDEX_LISTS_CHECKED_ON_A_WORKER
        pumpUntil ([&] { return ! instance->getPresetManager()->getLists().isChecking(); });
       #endif

        for (auto& file : files)
            file.deleteFile();

        files = world.writePresets (bank, newPresets, ++round * newPresets);
        const auto cpuBefore = threadCpuMs();
        const auto started = juce::Time::getMillisecondCounterHiRes();
        state.ResumeTiming();

        holder.showBrowserWindow (window);

        state.PauseTiming();
        const auto shown = juce::Time::getMillisecondCounterHiRes();
        pumpUntil ([&] { return page.getFiles().contains (files.getFirst().getFullPathName()); });
        const auto firstRows = juce::Time::getMillisecondCounterHiRes();
        pumpUntil ([&] { return page.getFiles().size() == newPresets && ! page.isListing(); });
        const auto allRows = juce::Time::getMillisecondCounterHiRes();
        cpuMs += threadCpuMs() - cpuBefore;
        shownMs += shown - started;
        firstRowsMs += firstRows - started;
        allRowsMs += allRows - started;
        state.ResumeTiming();
    }

    const auto n = (double) state.iterations();
    state.counters["shown_ms"] = shownMs / n;
    state.counters["first_rows_ms"] = firstRowsMs / n;
    state.counters["all_rows_ms"] = allRowsMs / n;
    state.counters["msg_cpu_ms"] = cpuMs / n;
    state.counters["rows"] = page.getFiles().size();
    window.showWindow (false);
    instance->editorBeingDeleted (editor.get());
    editor = nullptr;
}
BENCHMARK (BM_BrowserOpenedOnNewPresets)->Unit (benchmark::kMillisecond)->UseRealTime();
}
