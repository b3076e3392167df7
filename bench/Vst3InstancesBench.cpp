#include "PageCache.h"
#include "PresetFoldersWorld.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace
{
using shardex::bench::PresetFoldersWorld;

/** Presets written once per count for every benchmark of this file: 20,000 take a while. */
struct Library
{
    PresetFoldersWorld world;
    juce::Array<juce::File> files;
};

Library& libraryOf (int presets)
{
    static std::map<int, std::unique_ptr<Library>> libraries;
    auto& library = libraries[presets];

    if (library == nullptr)
    {
        library = std::make_unique<Library>();

        for (int bank = 0; bank * 500 < presets; ++bank)
            library->files.addArray (library->world.writePresets (library->world.userRoot.getChildFile ("Bank " + juce::String (bank)),
                                                                  juce::jmin (500, presets - bank * 500), bank * 500 + 1));
    }
    else
    {
        // Its folders are the environment's again.
        ::setenv ("HOME", library->world.root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", library->world.root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", library->world.root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("SHARDEX_SYSTEM_DATA_DIR", library->world.root.getChildFile ("system").getFullPathName().toRawUTF8(), 1);
    }

    return *library;
}

/** One line the instance maker printed, by its fields. */
struct InstanceTimes
{
    double scan = 0, create = 0, question = 0, names = 0, close = 0;
    int programs = 0;

    explicit InstanceTimes (const juce::String& line)
    {
        auto field = [&line] (const char* name)
        { return line.fromFirstOccurrenceOf (juce::String (name) + "=", false, false).upToFirstOccurrenceOf (" ", false, false).getDoubleValue(); };

        scan = field ("scan_ms");
        create = field ("create_ms");
        question = field ("question_ms");
        names = field ("names_ms");
        close = field ("close_ms");
        programs = (int) field ("programs");
    }

    /** What a host waits for until it has the instance and its programs' names. */
    double opening() const { return scan + create + question + names; }
};
}

// A VST3 host making instances of the built plug-in (JUCE's VST3PluginFormat: the scan of the
// bundle, the creation, in which the wrapper asks for the programs and the host side for every
// name, the first program question, every name again, 20 blocks, the close), in a process of
// its own each iteration (tests/host/Vst3InstanceTimes.cpp), beside 0, 2,000 or 20,000 presets.
// instances:1 times the process's first instance, instances:2 its second (a later one), and
// instances:16 sixteen in a row, as a project opens (the time is their openings' sum). Cold:
// every preset file out of the page cache before each process, as after a reboot.
void BM_Vst3HostMakesInstances (benchmark::State& state)
{
    const auto presets = (int) state.range (0);
    const bool cold = state.range (1) != 0;
    const auto instances = (int) state.range (2);
    auto& library = libraryOf (presets);
    double closing = 0.0, questions = 0.0;
    int programs = 0;

    for (auto _ : state)
    {
        if (cold)
            shardex::bench::evictFromPageCache (library.files);

        juce::ChildProcess child;

        if (! child.start (juce::StringArray { SHARDEX_VST3_INSTANCES_PATH, juce::String (instances) }, juce::ChildProcess::wantStdOut))
        {
            state.SkipWithError ("the instance maker did not start");
            return;
        }

        juce::StringArray lines;
        lines.addLines (child.readAllProcessOutput());
        lines.removeEmptyStrings();

        if (! child.waitForProcessToFinish (600000) || child.getExitCode() != 0 || lines.size() != instances)
        {
            state.SkipWithError ("the instance maker failed");
            return;
        }

        double opening = 0.0;

        for (int i = instances == 2 ? 1 : 0; i < instances; ++i)
        {
            const InstanceTimes times (lines[i]);
            opening += times.opening();
            closing += times.close;
            questions += times.question;
            programs = times.programs;
        }

        state.SetIterationTime (opening / 1000.0);
    }

    const auto timed = (double) state.iterations() * (instances == 2 ? 1 : instances);
    state.counters["programs"] = programs;
    state.counters["close_ms"] = closing / timed;
    state.counters["question_ms"] = questions / timed;
}
BENCHMARK (BM_Vst3HostMakesInstances)->ArgNames ({ "presets", "cold", "instances" })
    ->ArgsProduct ({ { 0, 2000, 20000 }, { 1, 0 }, { 1, 2, 16 } })
    ->Unit (benchmark::kMillisecond)->UseManualTime();
