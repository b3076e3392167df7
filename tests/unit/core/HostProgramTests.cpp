#include "unit/support/PresetFileOpens.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/RealtimeProbe.h"

#include "core/SharedReadThread.h"
#include "core/presets/PresetSummaries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace shardex::test;

namespace
{
/** A library as a user keeps one: eleven presets (user presets first, two of them in a bank;
    factory; designer), program i with a dry level of -(i + 11) dB, and two files with the
    presets' extension that are none, named to come before presets of their folders. */
struct ProgramLibrary : PresetWorld
{
    ProgramLibrary()
    {
        const std::pair<juce::File, const char*> presets[] = {
            { user, "a1" }, { user, "a2" }, { user, "a3" }, { user, "a4" }, { user, "a5" }, { user, "a6" },
            { user, "b/b1" }, { user, "b/b2" }, { factory, "f1" }, { factory, "f2" }, { designers, "d1" } };

        for (auto& [folder, name] : presets)
        {
            programs.push_back ({ juce::String (name).fromLastOccurrenceOf ("/", false, false), dryOf ((int) programs.size()) });
            files.add (writePreset (folder.getChildFile (juce::String (name) + ".qzpreset"),
                                    "dry=\"" + juce::String (programs.back().dry) + "\""));
        }

        // Another root, and the state's root with no piece in it.
        user.getChildFile ("a0.qzpreset").replaceWithText ("<Other><PARAMS dry=\"-30\"/></Other>");
        user.getChildFile ("b/b0.qzpreset").replaceWithText ("<Shardex/>");
    }

    static float dryOf (int program) { return -(float) (program + 11); }

    struct Program
    {
        juce::String name;
        float dry;
    };

    std::vector<Program> programs;
    juce::Array<juce::File> files;
};

juce::String programNames (juce::AudioProcessor& p)
{
    juce::StringArray names;

    for (int i = 0; i < p.getNumPrograms(); ++i)
        names.add (p.getProgramName (i));

    return names.joinIntoString (",");
}

juce::String namesOf (const std::vector<ProgramLibrary::Program>& programs)
{
    juce::StringArray names;

    for (auto& program : programs)
        names.add (program.name);

    return names.joinIntoString (",");
}

float dryOf (corvel::PluginProcessor& p) { return p.getParameterTree().getRawParameterValue ("dry")->load(); }

void setDry (corvel::PluginProcessor& p, float decibels)
{
    auto* dry = p.getParameterTree().getParameter ("dry");
    dry->setValueNotifyingHost (dry->convertTo0to1 (decibels));
}

/** Until the instance's first second is over: a host's program requests are let pass then. */
void waitOutTheFirstSecond (corvel::PluginProcessor& p)
{
    while (juce::Time::currentTimeMillis() - p.getConstructionTime() <= 1000)
        pumpMessages (20);
}
}

// What a host is told at creation holds for the instance's life: JUCE's VST3 wrapper fixes its
// "Program" parameter's steps then. In every instance of a process, each program loads the
// preset it names, and the host hears its number as current; a preset saved meanwhile is a
// program of the next instance only.
TEST (HostPrograms, EveryProgramLoadsThePresetItNamesInEveryInstanceOfAProcess)
{
    ProgramLibrary library;
    const float defaultDry = -6.0f, savedDry = -25.0f;

    struct Case
    {
        const char* what;
        bool keepTheOthers, readOnceChecked, saveWhileLiving, askFromTheHostsThread;
    };

    const Case cases[] = {
        { "the process's first instance, its programs read at once", false, false, false, false },
        { "a second beside it, read once the list check has finished, a preset saved meanwhile", true, true, true, true },
        { "a third after both closed, read at once", false, false, false, true },
    };

    auto expected = library.programs;
    std::vector<std::unique_ptr<FrameworkProcessor>> instances;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (! c.keepTheOthers)
            instances.clear();

        auto& p = *instances.emplace_back (corvel::createPluginInstance<FrameworkProcessor>());
        auto& m = *p.getPresetManager();

        if (c.readOnceChecked)
        {
            ASSERT_TRUE (pumpMessagesUntil ([&] { return ! m.getLists().isChecking(); }));
        }

        EXPECT_EQ (programNames (p), namesOf (expected));

        // Asked at once, as a host restoring its own program after the state: let pass in the
        // instance's first second (else loaded), and never another preset.
        p.setCurrentProgram (8);
        const bool letPass = juce::Time::currentTimeMillis() - p.getConstructionTime() < 1000;
        const bool loaded = dryOf (p) == expected[8].dry && p.getCurrentProgram() == 8;
        EXPECT_TRUE ((dryOf (p) == defaultDry && p.getCurrentProgram() == 0 && ! loaded) || (loaded && ! letPass))
            << dryOf (p) << " dB, program " << p.getCurrentProgram();

        waitOutTheFirstSecond (p);

        if (c.saveWhileLiving)
        {
            setDry (p, savedDry);
            ASSERT_TRUE (m.getFileOperations().savePreset (m.getRoots().getUserPresetFile ({}, "a00")));
            EXPECT_EQ (programNames (p), namesOf (expected));
            EXPECT_EQ (p.getCurrentProgram(), 0) << "a preset not listed";

            // Nor does it change the programs of the instance beside.
            auto& other = *instances.front();
            EXPECT_EQ (programNames (other), namesOf (expected));
            other.setCurrentProgram (1);
            EXPECT_EQ (dryOf (other), expected[1].dry);
            EXPECT_EQ (other.getCurrentProgram(), 1);
        }

        for (int program = (int) expected.size(); --program >= 0;)
        {
            if (c.askFromTheHostsThread)
                std::thread ([&p, program] { p.setCurrentProgram (program); }).join();
            else
                p.setCurrentProgram (program);

            EXPECT_TRUE (pumpMessagesUntil ([&] { return dryOf (p) == expected[(size_t) program].dry && p.getCurrentProgram() == program; }))
                << expected[(size_t) program].name << ": " << dryOf (p) << " dB, program " << p.getCurrentProgram();
        }

        EXPECT_EQ (programNames (p), namesOf (expected));

        if (c.saveWhileLiving)
            expected.insert (expected.begin(), { "a00", savedDry });
    }
}

// A preset renamed, deleted or made something else after the host was told: its program loads
// nothing and changes nothing, the other programs load their own.
TEST (HostPrograms, AProgramWhoseFileChangedSinceTheHostWasToldLoadsNothingAndChangesNothing)
{
    ProgramLibrary library;
    auto& p = library.start();
    auto& m = library.manager();
    const auto told = programNames (p);

    const std::pair<const char*, std::function<void (const juce::File&)>> changes[] = {
        { "renamed", [&m] (const juce::File& f) { ASSERT_TRUE (m.getFileOperations().renamePreset (f, f.getFileNameWithoutExtension() + " renamed")); } },
        { "deleted", [&m] (const juce::File& f) { ASSERT_TRUE (m.getFileOperations().deletePreset (f)); } },
        { "another root", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("<Other><PARAMS dry=\"-30\"/></Other>")); } },
        { "no piece", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("<Shardex/>")); } },
        { "a folder", [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile() && f.createDirectory()); } },
    };

    waitOutTheFirstSecond (p);
    int changed = 0;

    for (auto& [what, change] : changes)
    {
        SCOPED_TRACE (what);
        const auto program = changed++;
        const auto other = program + 5;
        change (library.files[program]);

        p.setCurrentProgram (other);
        ASSERT_EQ (dryOf (p), library.programs[(size_t) other].dry);

        p.setCurrentProgram (program);
        EXPECT_EQ (dryOf (p), library.programs[(size_t) other].dry);
        EXPECT_EQ (p.getCurrentProgram(), other);
        EXPECT_EQ (m.getCurrentPreset().getPath(), library.files[other].getFullPathName());
        EXPECT_EQ (programNames (p), told);
    }
}

TEST (HostPrograms, AnyThreadHearsTheCurrentProgramWithoutWaitingLockingOrAllocating)
{
    PresetWorld world;
    writePreset (world.user.getChildFile ("u1.qzpreset"));
    const auto u2 = writePreset (world.user.getChildFile ("u2.qzpreset"));
    auto& p = world.start();
    world.manager().getCurrentPreset().loadPresetFile (u2, nullptr);

    std::atomic<int> answer { -1 };
    std::atomic<int> allocations { -1 }, locks { -1 };
    std::thread audio;

    {
        // The message thread in the middle of a load, a save or a rename.
        const juce::ScopedLock busy (world.manager().getCurrentPreset().getStateLock());
        audio = std::thread ([&]
        {
            ScopedRealtimeProbe probe;
            const auto program = p.getCurrentProgram();
            allocations = probe.allocations();
            locks = probe.locks();
            answer = program;
        });

        const auto deadline = juce::Time::getMillisecondCounter() + 5000;

        while (answer.load() < 0 && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);

        EXPECT_EQ (answer.load(), 1) << "the host's thread waited for the state lock";
    }

    audio.join();
    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (locks.load(), 0);
}

TEST (HostPrograms, AHostIsGivenPresetsOnlyAndNoPresetIsReadOnTheCreatingThread)
{
    PresetWorld world;

    for (auto name : { "Bank/Pad", "Bank/Lead", "Bass", "Bank 2/Keys" })
        writePreset (world.user.getChildFile (juce::String (name) + ".qzpreset"));

    world.user.getChildFile ("Broken.qzpreset").replaceWithText ("<Shardex><PARAMS");
    writePreset (world.factory.getChildFile ("Organ.qzpreset"));
    writePreset (world.user.getChildFile ("MIDI Programs/Prog.qzpreset"));

    juce::StringArray openedAtCreation;

    {
        PresetFileOpens opens;
        world.start();
        openedAtCreation = opens.onMessageThread();

        // The host asks at once: its first question waits for the instance's list check,
        // which reads the files on its own thread.
        EXPECT_EQ (programNames (*world.processor), "Lead,Pad,Keys,Bass,Prog,Organ");
        EXPECT_EQ (fileNames (midiProgramPaths (*world.processor)), juce::StringArray ("Prog"));
        EXPECT_TRUE (opens.onMessageThread().isEmpty()) << opens.onMessageThread().joinIntoString (",");
        EXPECT_TRUE (opens.elsewhere().contains ("Broken.qzpreset"));
        EXPECT_TRUE (opens.elsewhere().contains ("Organ.qzpreset"));
        EXPECT_TRUE (opens.elsewhere().contains ("Prog.qzpreset"));
    }

    EXPECT_TRUE (openedAtCreation.isEmpty()) << "read on the creating thread: " << openedAtCreation.joinIntoString (",");
    EXPECT_EQ (world.manager().getLists().getUserList().size(), 5);
}

// A disk that does not answer (a network share gone, a drive waking up) holds a read of a
// preset the process never read: the host's first question waits a while at most, and is told
// the presets as listed, without what the process already knows to be no preset. What the
// host was told holds afterwards: a program that proves to be no preset loads nothing.
TEST (HostPrograms, TheFirstQuestionWaitsAWhileAtMostForAReadThatDoesNotCome)
{
    struct Case
    {
        const char* what;
        juce::String stalledText;
        bool stalledIsAPreset;
    };

    const Case cases[] = {
        { "the stalled file is a preset", "<Shardex><PARAMS dry=\"-21\"/></Shardex>", true },
        { "the stalled file is none", "<Other><PARAMS dry=\"-21\"/></Other>", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetWorld world;
        writePreset (world.user.getChildFile ("Kept.qzpreset"));
        world.user.getChildFile ("Broken.qzpreset").replaceWithText ("<Shardex><PARAMS");

        // An instance before has read what is there, told its host, and closed.
        EXPECT_EQ (programNames (world.start()), "Kept");
        world.processor.reset();

        world.user.getChildFile ("Stalled.qzpreset").replaceWithText (c.stalledText);
        PresetFileOpens opens;
        opens.holdOpensOf ("Stalled");
        auto& p = world.start();

        const auto asked = juce::Time::getMillisecondCounterHiRes();
        const auto told = programNames (p);
        const auto waited = juce::Time::getMillisecondCounterHiRes() - asked;

        EXPECT_EQ (told, "Kept,Stalled");
        EXPECT_TRUE (opens.waitUntilAnOpenIsHeld (0)) << "the read was not under way";
        EXPECT_GE (waited, corvel::HostPrograms::maxWaitMs - 5);
        EXPECT_LT (waited, corvel::HostPrograms::maxWaitMs + 5000.0);

        // Another instance meanwhile would read behind the same read: it does not wait.
        {
            auto later = corvel::createPluginInstance<std::decay_t<decltype (p)>>();
            const auto laterAsked = juce::Time::getMillisecondCounterHiRes();
            EXPECT_EQ (programNames (*later), told);
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - laterAsked, corvel::HostPrograms::maxWaitMs / 2.0);
        }

        opens.release();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! world.manager().getLists().isChecking(); }));
        EXPECT_EQ (world.manager().getLists().getUserList().size(), c.stalledIsAPreset ? 2 : 1);
        EXPECT_EQ (programNames (p), told);

        waitOutTheFirstSecond (p);
        p.setCurrentProgram (1);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! c.stalledIsAPreset || dryOf (p) == -21.0f; }));
        EXPECT_EQ (dryOf (p), c.stalledIsAPreset ? -21.0f : -6.0f);
        EXPECT_EQ (p.getCurrentProgram(), c.stalledIsAPreset ? 1 : 0);
    }
}

// Later instances of a process read nothing an earlier one read, and are told the programs
// at once, exactly; a library of more files than the first question waits for is told by name.
TEST (HostPrograms, ALaterInstanceReadsNothingTheProcessReadAndIsToldPresetsOnly)
{
    PresetWorld world;

    for (int i = 0; i < corvel::HostPrograms::maxFilesWaitedFor + 40; ++i)
        writePreset (world.user.getChildFile ("Bank/P" + juce::String (i) + ".qzpreset"));

    world.user.getChildFile ("Bank/Q broken.qzpreset").replaceWithText ("<Shardex><PARAMS");
    const auto expected = corvel::HostPrograms::maxFilesWaitedFor + 40;

    {
        PresetFileOpens opens;
        opens.holdOpensOf ("P1");
        auto& first = world.start();
        EXPECT_EQ (first.getNumPrograms(), expected + 1) << "too many to wait for: listed by name";
        opens.release();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! world.manager().getLists().isChecking(); }));
        EXPECT_EQ (first.getNumPrograms(), expected + 1);
        world.processor.reset();
    }

    for (int instance = 2; instance <= 3; ++instance)
    {
        SCOPED_TRACE ("instance " + juce::String (instance));
        PresetFileOpens opens;
        auto& later = world.start();
        EXPECT_EQ (later.getNumPrograms(), expected);
        EXPECT_FALSE (programNames (later).contains ("broken"));
        world.processor.reset();
        EXPECT_TRUE (opens.elsewhere().isEmpty()) << opens.elsewhere().joinIntoString (",");
        EXPECT_TRUE (opens.onMessageThread().isEmpty()) << opens.onMessageThread().joinIntoString (",");
    }
}

// Closing never waits for a read: an instance closed while its check waits for a disk that
// does not answer goes at once, and the read, once it comes, touches nothing of it; when the
// instance was the process's last, nothing at all (the process may be exiting).
TEST (HostPrograms, AnInstanceClosesAtOnceWhileItsCheckWaitsForARead)
{
    PresetWorld world;
    const auto kept = writePreset (world.user.getChildFile ("Kept.qzpreset"));
    const auto stalled = writePreset (world.user.getChildFile ("Stalled.qzpreset"));

    for (const auto asked : { false, true })
    {
        SCOPED_TRACE (asked ? "after the host's first question" : "without a question");
        corvel::presetsummaries::forgetEverything();
        PresetFileOpens opens;
        opens.holdOpensOf ("Stalled");
        auto& p = world.start();
        ASSERT_TRUE (opens.waitUntilAnOpenIsHeld (10000));

        if (asked)
        {
            EXPECT_EQ (programNames (p), "Kept,Stalled");
        }

        const auto& checker = world.manager().getChecker();
        const auto cache = corvel::presetsummaries::cacheFor (checker.getRoots(), *checker.getRules());
        const auto closing = juce::Time::getMillisecondCounterHiRes();
        world.processor.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - closing, 5000.0) << "the close waited for the read";

        // The read returns once the process may be exiting: nothing parses it, nothing keeps it.
        opens.release();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! corvel::SharedReadThread::isPending (stalled); }));
        EXPECT_TRUE (cache->peek (kept).has_value());
        EXPECT_FALSE (cache->peek (stalled).has_value());

        auto next = corvel::SharedReadThread::get();
        EXPECT_TRUE (next->waitUntilIdle (10000));
    }
}

// A program is named as its file is, without the extension: dots and letters of any script in
// the name stay.
TEST (HostPrograms, AProgramIsNamedAsItsFileWithoutTheExtension)
{
    PresetWorld world;

    for (auto name : { "Bass v1.2", "Céleste à 3", "Пэд", "Bank.old/Lead" })
        writePreset (world.user.getChildFile (juce::String::fromUTF8 (name) + ".qzpreset"));

    auto& p = world.start();
    EXPECT_EQ (programNames (p), juce::String::fromUTF8 ("Lead,Bass v1.2,Céleste à 3,Пэд"));
}

// A look at a file that never returns after its read (a share gone between the two), or before
// the check drops a file that is no preset, holds no lock nor lease a host waits for: another
// instance is made and told its programs, the instance's state is saved.
TEST (HostPrograms, ALookThatNeverReturnsHoldsNothingAHostWaitsFor)
{
    struct Case
    {
        const char* what;
        const char* held;
        int looksLetPass;
    };

    // The read of a file is followed by a look at it, to keep what was read only while the
    // file stays as it was; the check looks at a file it found no preset again before the drop.
    const Case cases[] = {
        { "the look after a preset's read", "Stalled", 0 },
        { "the look before a file that is no preset is dropped", "Broken", 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetWorld world;
        writePreset (world.user.getChildFile ("Kept.qzpreset"));
        writePreset (world.user.getChildFile ("Stalled.qzpreset"));
        world.user.getChildFile ("Broken.qzpreset").replaceWithText ("<Shardex><PARAMS");

        PresetFileOpens opens;
        opens.holdLooksAfterReadsOf (c.held, c.looksLetPass);
        auto& p = world.start();
        ASSERT_TRUE (opens.waitUntilAnOpenIsHeld (10000));

        {
            // The file read as no preset left out.
            auto other = corvel::createPluginInstance<FrameworkProcessor>();
            EXPECT_EQ (other->getNumPrograms(), 2);
        }

        std::atomic<bool> saved { false };
        std::thread host ([&p, &saved]
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
            saved = true;
        });

        EXPECT_TRUE (pumpMessagesUntil ([&saved] { return saved.load(); }, 10000)) << "the host's save waited for the look";
        opens.release();
        host.join();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! world.manager().getLists().isChecking(); }));
        EXPECT_EQ (world.manager().getLists().getUserList().size(), 2);
    }
}

// A disk that answers slowly (a share, every read 100 ms): the host's first question stops
// waiting as soon as the reads show they cannot all come in time, and the instances after it,
// whether the one before is still open or was closed, wait for none of those files again.
TEST (HostPrograms, OnASlowDiskNoQuestionWaitsForReadsThatCannotComeInTime)
{
    PresetWorld world;

    for (int i = 0; i < 20; ++i)
        writePreset (world.user.getChildFile ("P" + juce::String (i) + ".qzpreset"));

    PresetFileOpens opens;
    opens.slowOpensOf ({}, 100);
    std::unique_ptr<FrameworkProcessor> kept;

    for (const auto* what : { "a host's scan", "the instance it makes then", "another beside it", "one after both closed" })
    {
        SCOPED_TRACE (what);
        auto& p = world.start();
        const auto asked = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ (p.getNumPrograms(), 20) << "listed by name";
        const auto waited = juce::Time::getMillisecondCounterHiRes() - asked;

        if (juce::String (what) == "a host's scan")
            EXPECT_LT (waited, corvel::HostPrograms::maxWaitMs - 1.0);
        else
            EXPECT_LT (waited, corvel::HostPrograms::maxWaitMs / 2.0);

        if (juce::String (what) == "the instance it makes then")
            kept = std::move (world.processor);
        else if (juce::String (what) == "another beside it")
            kept.reset();

        world.processor.reset();
    }
}

// A preset and a MIDI program that never answer, beside presets that do, while a host makes,
// questions and closes instances one after the other (as each project opened): the process
// strands one thread on each, once, never reads them again, and reads everything else.
TEST (HostPrograms, FilesThatNeverAnswerHoldOneThreadEachForTheProcesssLife)
{
    PresetWorld world;
    writePreset (world.user.getChildFile ("Kept.qzpreset"));
    const auto dead = writePreset (world.user.getChildFile ("Dead.qzpreset"));
    const auto deadProgram = writePreset (world.user.getChildFile ("MIDI Programs/Dead program.qzpreset"));

    PresetFileOpens opens;
    opens.holdOpensOf ("Dead");

    for (int cycle = 1; cycle <= 8; ++cycle)
    {
        SCOPED_TRACE ("cycle " + juce::String (cycle));
        auto& p = world.start();
        EXPECT_EQ (p.getNumPrograms(), 3);
        // The MIDI programs are read beside the preset that holds the first thread.
        ASSERT_TRUE (opens.waitUntilOpensAreHeld (2, 10000));
        world.processor.reset();
    }

    EXPECT_EQ (countThreadsNamed (corvel::SharedReadThread::threadName), 2);
    EXPECT_TRUE (corvel::SharedReadThread::isPending (dead));
    EXPECT_TRUE (corvel::SharedReadThread::isPending (deadProgram));

    opens.release();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! corvel::SharedReadThread::isPending (dead) && ! corvel::SharedReadThread::isPending (deadProgram); }));
}
