// What a host waits for when the preset library's disk answers slowly or not at all: the built
// VST3 made as a host makes it (shardex_vst3_instances), or loaded and unloaded by a bare host
// (shardex_vst3_module_cycles), each run a process of its own, whose first instance is the
// process's first, with the opening of its preset files, or the looks after, slowed down.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "SandboxEnvironment.h"
#include "unit/support/JuceAssertionWatch.h"

#include <cstdlib>

namespace
{
/** What one run of the instance maker printed and took. */
struct Run
{
    bool finished = false;
    int exitCode = -1;
    juce::StringArray instances;
    double wallMs = 0.0;
};

/** How the chosen files answer: each open, and each look once opened, takes that many
    milliseconds, or never returns ("never"); empty: at once. */
struct Disk
{
    juce::String readMs, lookMs, named;
};

Run runWithSlowDisk (const juce::StringArray& command, const Disk& disk, const juce::String& pick = {})
{
    ::setenv ("SHARDEX_PICK_PROGRAM", pick.toRawUTF8(), 1);

    for (auto [variable, value] : { std::pair { "SHARDEX_SLOW_READS_MS", disk.readMs }, { "SHARDEX_SLOW_LOOKS_MS", disk.lookMs } })
    {
        if (value.isNotEmpty())
            ::setenv (variable, value.toRawUTF8(), 1);
        else
            ::unsetenv (variable);
    }

    ::setenv ("SHARDEX_SLOW_READS_NAMED", disk.named.toRawUTF8(), 1);
    ::setenv ("LD_PRELOAD", SHARDEX_SLOW_READS_LIBRARY, 1);

    Run run;
    juce::ChildProcess child;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    if (child.start (command, juce::ChildProcess::wantStdOut))
    {
        run.instances.addLines (child.readAllProcessOutput());
        run.instances.removeEmptyStrings();
        run.finished = child.waitForProcessToFinish (120000);
        run.exitCode = run.finished ? (int) child.getExitCode() : -1;

        if (! run.finished)
            child.kill();
    }

    run.wallMs = juce::Time::getMillisecondCounterHiRes() - started;
    ::unsetenv ("LD_PRELOAD");
    return run;
}

Run makeInstances (int instances, const Disk& disk, const juce::String& pick = {})
{
    return runWithSlowDisk ({ SHARDEX_VST3_INSTANCES_PATH, juce::String (instances) }, disk, pick);
}

double field (const juce::String& line, const char* name)
{
    return line.fromFirstOccurrenceOf (juce::String (name) + "=", false, false).upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
}

juce::File userPresets()
{
    return juce::File (juce::String (::getenv ("XDG_DATA_HOME"))).getChildFile ("Quenby/Shardex/presets");
}

void writePresets (int presets)
{
    const auto user = userPresets();
    user.deleteRecursively();

    for (int i = 0; i < presets; ++i)
    {
        const auto file = user.getChildFile ("Bank " + juce::String (i / 500) + "/Preset " + juce::String (i) + ".qzpreset");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<Shardex><PARAMS dry=\"-" + juce::String (i % 40) + "\"/></Shardex>"));
    }
}
}

// Before, a host's scan waited for every preset to be read: 3,000 presets at 10 ms a read took
// 30 s, 20 at 1 s took 20 s, a read that never returned held the host for good, and so did a
// look after a read that never returned (taken under a lock the host's questions take). An
// instance after the scan waited again for the same slow reads. The bounds here are far above
// what the plug-in takes and far below what it took.
TEST (SlowPresetReads, AHostsScanCreationAndCloseNeverWaitForTheLibrarysDisk)
{
    struct Case
    {
        const char* what;
        int presets;
        Disk disk;
    };

    const Case cases[] = {
        { "3,000 presets, 10 ms a read", 3000, { "10", {}, {} } },
        { "20 presets, 100 ms a read", 20, { "100", {}, {} } },
        { "20 presets, 1 s a read", 20, { "1000", {}, {} } },
        { "a preset whose read never returns", 12, { "never", {}, "Preset 7." } },
        { "a preset whose look after its read never returns", 12, { {}, "never", "Preset 7." } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writePresets (c.presets);
        const auto run = makeInstances (3, c.disk);
        ASSERT_TRUE (run.finished) << "the host never came back";
        EXPECT_EQ (run.exitCode, 0);
        ASSERT_EQ (run.instances.size(), 3) << run.instances.joinIntoString ("\n");

        for (auto& line : run.instances)
        {
            const auto waited = field (line, "scan_ms") + field (line, "create_ms") + field (line, "question_ms");
            EXPECT_LT (waited, 5000.0) << line;
            EXPECT_LT (field (line, "close_ms"), 3000.0) << line;
            EXPECT_EQ ((int) field (line, "programs"), c.presets) << line;
        }

        // The instances after the first wait for none of the reads the first gave up on.
        for (int i = 1; i < run.instances.size(); ++i)
            EXPECT_LT (field (run.instances[i], "question_ms"), 200.0) << run.instances[i];
    }
}

// Before, a host's pick of a preset whose read never returned held the plug-in's message thread
// in the read under the state lock: the host's next save of its project, and the instance's
// close, never came back.
TEST (SlowPresetReads, APickedPresetWhoseReadNeverReturnsHoldsNeitherTheHostsSaveNorTheClose)
{
    const auto user = userPresets();
    user.deleteRecursively();
    ASSERT_TRUE (user.createDirectory());

    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE (user.getChildFile ("Preset " + juce::String (i) + ".qzpreset").replaceWithText ("<Shardex><PARAMS dry=\"-" + juce::String (i) + "\"/></Shardex>"));

    // Preset 7 answers the list's check and the pick alike: never. Preset 3 answers.
    for (auto* picked : { "Preset 7", "Preset 3" })
    {
        SCOPED_TRACE (picked);
        const auto run = makeInstances (2, { "never", {}, "Preset 7." }, picked);
        ASSERT_TRUE (run.finished) << "the host never came back";
        EXPECT_EQ (run.exitCode, 0);
        ASSERT_EQ (run.instances.size(), 2) << run.instances.joinIntoString ("\n");

        for (auto& line : run.instances)
        {
            EXPECT_TRUE (line.contains ("save_ms=")) << line;
            EXPECT_LT (field (line, "save_ms"), 1000.0) << line;
            EXPECT_LT (field (line, "close_ms"), 3000.0) << line;
            EXPECT_EQ ((int) field (line, "loaded"), juce::String (picked) == "Preset 3" ? 1 : 0) << line;
        }
    }
}

// A bare host loads the plug-in, makes an instance, closes it and unloads the plug-in, again
// and again (a project opened eight times), beside a preset that never answers: the process
// strands one thread on it for its life, not one more each time.
TEST (SlowPresetReads, APresetThatNeverAnswersHoldsOneThreadWhateverTheModuleReloads)
{
    writePresets (12);
    const auto run = runWithSlowDisk ({ SHARDEX_VST3_MODULE_CYCLES_PATH, "8" }, { "never", {}, "Preset 7." });
    ASSERT_TRUE (run.finished) << "the host never came back";
    EXPECT_EQ (run.exitCode, 0);
    ASSERT_EQ (run.instances.size(), 8) << run.instances.joinIntoString ("\n");

    for (auto& line : run.instances)
    {
        EXPECT_LE ((int) field (line, "read_threads"), 1) << line;
        EXPECT_LT (field (line, "close_ms"), 3000.0) << line;
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    shardex::test::juceassertions::watchGoogleTests();
    ::testing::AddGlobalTestEnvironment (new shardex::hosting::SandboxEnvironment ("shardex-slow-reads"));
    return RUN_ALL_TESTS();
}
