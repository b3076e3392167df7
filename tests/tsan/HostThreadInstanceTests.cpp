#include "unit/support/TestSupport.h"

#include "core/SharedReadThread.h"
#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace shardex::test;

namespace juce
{
// JUCE's own dispatch step (juce_linux_Messaging.cpp): false when nothing was pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// JUCE's Linux VST3 and LV2 wrappers run a message thread of their own and make and close the
// plug-in on the host's thread. Here this thread runs the messages as theirs does, while a
// host thread makes an instance, reads what a host reads at once and closes it: whatever the
// instance subscribes, sends and delivers meanwhile crosses the two threads. On a busy machine
// the message thread comes to what was posted late, at any point of the making: after an empty
// queue it sleeps a while of its own each time, so the rounds' deliveries fall at different
// points. Under ThreadSanitizer a race ends the program.
TEST (HostThreadInstance, MadeAndClosedOnAHostThreadWhileTheMessageThreadRuns)
{
    ScopedTestFolders folders;

    // Presets to list, so the list check runs beside every instance.
    {
        auto first = corvel::createPluginInstance<ShardexPlugin>();
        auto& presets = *first->getPresetManager();

        for (auto* name : { "one", "two" })
            ASSERT_TRUE (presets.getFileOperations().savePreset (presets.getRoots().getUserPresetFile ("bank", name)));

        first.reset();
        ASSERT_TRUE (runMessagesPostedSoFar());
    }

    juce::Random random (7);

    for (int round = 0; round < 24; ++round)
    {
        std::atomic<bool> closed { false };
        int programs = -1;
        juce::String firstProgram;

        std::thread host ([&]
        {
            auto plugin = corvel::createPluginInstance<ShardexPlugin>();
            programs = plugin->getNumPrograms();
            firstProgram = plugin->getProgramName (0);
            plugin.reset();
            closed = true;
        });

        while (! closed.load())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (10000)));

        host.join();
        EXPECT_EQ (programs, 2) << "round " << round;
        EXPECT_EQ (firstProgram, "one") << "round " << round;
    }

    EXPECT_TRUE (runMessagesPostedSoFar());
}

// Instances closed in their first moments, with and without a host's question, while the
// process's shared thread reads for them presets no instance read before: what the reads reach
// (the lists, through their lease) is never something an instance is building or freeing, and
// closing waits for no read.
TEST (HostThreadInstance, ClosedWhileTheirChecksReadPresetsTheProcessNeverRead)
{
    ScopedTestFolders folders;
    const auto user = folders.userData.getChildFile ("Quenby/Shardex/presets");
    juce::Random random (11);

    for (int round = 0; round < 16; ++round)
    {
        // Names of their own each round: no instance read them.
        const auto bank = user.getChildFile ("Round " + juce::String (round));
        ASSERT_TRUE (bank.createDirectory());

        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE (bank.getChildFile ("P" + juce::String (i) + ".qzpreset")
                             .replaceWithText ("<Shardex><PARAMS dry=\"-" + juce::String (i % 40) + "\"/></Shardex>"));

        ASSERT_TRUE (bank.getChildFile ("Broken.qzpreset").replaceWithText ("<Shardex><PARAMS"));

        const auto ask = round % 2 == 1;
        const auto lingerMs = random.nextInt (8);
        std::atomic<bool> closed { false };
        int programs = -1;

        std::thread host ([&]
        {
            auto plugin = corvel::createPluginInstance<ShardexPlugin>();

            if (ask)
                programs = plugin->getNumPrograms();

            std::this_thread::sleep_for (std::chrono::milliseconds (lingerMs));
            plugin.reset();
            closed = true;
        });

        while (! closed.load())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (3000)));

        host.join();

        if (ask)
        {
            EXPECT_GE (programs, 1) << "round " << round;
        }
    }

    EXPECT_TRUE (corvel::SharedReadThread::get()->waitUntilIdle (60000));
    EXPECT_TRUE (runMessagesPostedSoFar());
}
