// What a host waits for when the preset library's disk answers slowly or not at all: the built
// VST3 made as a host makes it (shardex_vst3_instances), each run a process of its own, whose
// first instance is the process's first, with the opening of its preset files slowed down.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "SandboxEnvironment.h"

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

Run makeInstances (int instances, const juce::String& slowMs, const juce::String& named, const juce::String& pick = {})
{
    ::setenv ("SHARDEX_PICK_PROGRAM", pick.toRawUTF8(), 1);
    ::setenv ("SHARDEX_SLOW_READS_MS", slowMs.toRawUTF8(), 1);
    ::setenv ("SHARDEX_SLOW_READS_NAMED", named.toRawUTF8(), 1);
    ::setenv ("LD_PRELOAD", SHARDEX_SLOW_READS_LIBRARY, 1);

    Run run;
    juce::ChildProcess child;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    if (child.start (juce::StringArray { SHARDEX_VST3_INSTANCES_PATH, juce::String (instances) }, juce::ChildProcess::wantStdOut))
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

double field (const juce::String& line, const char* name)
{
    return line.fromFirstOccurrenceOf (juce::String (name) + "=", false, false).upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
}

juce::File userPresets()
{
    return juce::File (juce::String (::getenv ("XDG_DATA_HOME"))).getChildFile ("Quenby/Shardex/presets");
}
}

// Before, a host's scan waited for every preset to be read: 3,000 presets at 10 ms a read took
// 30 s, 20 at 1 s took 20 s, and a read that never returned held the host for good. The
// bounds here are far above what the plug-in takes and far below what it took.
TEST (SlowPresetReads, AHostsScanCreationAndCloseNeverWaitForTheLibrarysDisk)
{
    struct Case
    {
        const char* what;
        int presets;
        const char* slowMs;
        const char* named;
    };

    const Case cases[] = {
        { "3,000 presets, 10 ms a read", 3000, "10", "" },
        { "20 presets, 1 s a read", 20, "1000", "" },
        { "a preset whose read never returns", 12, "never", "Preset 7." },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto user = userPresets();
        user.deleteRecursively();

        for (int i = 0; i < c.presets; ++i)
        {
            const auto file = user.getChildFile ("Bank " + juce::String (i / 500) + "/Preset " + juce::String (i) + ".qzpreset");
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText ("<Shardex><PARAMS dry=\"-" + juce::String (i % 40) + "\"/></Shardex>"));
        }

        const auto run = makeInstances (2, c.slowMs, c.named);
        ASSERT_TRUE (run.finished) << "the host never came back";
        EXPECT_EQ (run.exitCode, 0);
        ASSERT_EQ (run.instances.size(), 2) << run.instances.joinIntoString ("\n");

        for (auto& line : run.instances)
        {
            const auto waited = field (line, "scan_ms") + field (line, "create_ms") + field (line, "question_ms");
            EXPECT_LT (waited, 5000.0) << line;
            EXPECT_LT (field (line, "close_ms"), 3000.0) << line;
            EXPECT_EQ ((int) field (line, "programs"), c.presets) << line;
        }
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
        const auto run = makeInstances (2, "never", "Preset 7.", picked);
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

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new shardex::hosting::SandboxEnvironment ("shardex-slow-reads"));
    return RUN_ALL_TESTS();
}
