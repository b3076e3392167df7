#include "unit/support/PresetFileOpens.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/RealtimeProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace shardex::test;

TEST (HostPrograms, TheCurrentProgramIsRightAtOnceAfterEveryChangeOnTheMessageThread)
{
    PresetWorld world;
    const auto u1 = writePreset (world.user.getChildFile ("u1.qzpreset"));
    const auto u2 = writePreset (world.user.getChildFile ("u2.qzpreset"));
    const auto f1 = writePreset (world.factory.getChildFile ("f1.qzpreset"));
    auto& p = world.start();
    auto& m = world.manager();

    m.loadPresetFile (u2, nullptr);
    EXPECT_EQ (p.getCurrentProgram(), 1);
    m.loadPresetFile (f1, m.getUndoManager());
    EXPECT_EQ (p.getCurrentProgram(), 2);

    // A new preset is listed and current at once.
    ASSERT_TRUE (m.savePreset (m.getUserPresetFile ({}, "u3")));
    EXPECT_EQ (p.getProgramName (p.getCurrentProgram()), "u3");
    ASSERT_TRUE (m.renamePreset (m.getUserPresetFile ({}, "u3"), "a0"));
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "a0");
    m.loadPresetFile (u1, nullptr);
    EXPECT_EQ (p.getCurrentProgram(), 1);
    ASSERT_TRUE (m.deletePreset (u1));
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

TEST (HostPrograms, AnyThreadHearsTheCurrentProgramWithoutWaitingLockingOrAllocating)
{
    PresetWorld world;
    writePreset (world.user.getChildFile ("u1.qzpreset"));
    const auto u2 = writePreset (world.user.getChildFile ("u2.qzpreset"));
    auto& p = world.start();
    world.manager().loadPresetFile (u2, nullptr);

    std::atomic<int> answer { -1 };
    std::atomic<int> allocations { -1 }, locks { -1 };
    std::thread audio;

    {
        // The message thread in the middle of a load, a save or a rename.
        const juce::ScopedLock busy (world.manager().getStateLock());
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

TEST (HostPrograms, AnInstanceIsCreatedWithTheProgramNamesOnDiskAndItsPresetsAreReadOnAWorker)
{
    PresetWorld world;

    for (auto name : { "Bank/Pad", "Bank/Lead", "Bass", "Bank 2/Keys" })
        writePreset (world.user.getChildFile (juce::String (name) + ".qzpreset"));

    world.user.getChildFile ("Broken.qzpreset").replaceWithText ("<Shardex><PARAMS");
    writePreset (world.factory.getChildFile ("Organ.qzpreset"));

    juce::StringArray openedAtCreation;
    const auto programNames = [&world]
    {
        juce::StringArray names;

        for (int i = 0; i < world.processor->getNumPrograms(); ++i)
            names.add (world.processor->getProgramName (i));

        return names.joinIntoString (",");
    };

    {
        PresetFileOpens opens;
        world.start();
        openedAtCreation = opens.onMessageThread();

        // What the host asks for at creation: every name on disk, user presets first (the
        // worker may have dropped what is no preset already).
        const auto atCreation = programNames();
        EXPECT_TRUE (atCreation == "Lead,Pad,Keys,Bass,Broken,Organ" || atCreation == "Lead,Pad,Keys,Bass,Organ") << atCreation;

        // Read on the worker, what is no preset leaves the lists and the programs.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return programNames() == "Lead,Pad,Keys,Bass,Organ"; })) << programNames();
        EXPECT_TRUE (opens.onMessageThread().isEmpty()) << opens.onMessageThread().joinIntoString (",");
        EXPECT_TRUE (opens.elsewhere().contains ("Broken.qzpreset"));
        EXPECT_TRUE (opens.elsewhere().contains ("Organ.qzpreset"));
    }

    EXPECT_TRUE (openedAtCreation.isEmpty()) << "read on the creating thread: " << openedAtCreation.joinIntoString (",");
    EXPECT_EQ (world.manager().getUserList().size(), 4);
}
