#include "unit/support/ProductProcessor.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/TestSupport.h"
#include "unit/support/ThreadWakeUps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace shardex::test;
using corvel::InstanceTick;

// A processor a host builds and destroys on its own thread leaves nothing running: its tick's
// timer goes on the message thread, and no JUCE timer is destroyed elsewhere while it runs.
TEST (InstanceTick, AProcessorBuiltAndDestroyedOnAHostThreadLeavesNoTimerBehind)
{
    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor;
    std::atomic<bool> done { false };

    juce::Thread::launch ([&]
    {
        processor = corvel::createPluginInstance<ProductProcessor>();
        done = true;
    });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return done.load(); }));

    // Busy: a change from another thread keeps its tick running at the active rate.
    std::thread ([&] { processor->getParameterTree().getParameter ("dry")->setValueNotifyingHost (0.3f); }).join();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getTick().getIntervalMs() == InstanceTick::activeIntervalMs; }));

    done = false;
    juce::Thread::launch ([&]
    {
        processor.reset();
        done = true;
    });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return done.load(); }));
    // JUCE asserts when a timer is destroyed off the message thread while its thread runs.
    pumpMessages (2 * InstanceTick::activeIntervalMs);
}

// An instance loaded but idle (no editor, nothing changing) wakes our code a few times a second:
// everything its processor hears from other threads waits on the one resting tick.
TEST (InstanceTick, AnIdleProcessorTicksAFewTimesASecond)
{
    ScopedTestFolders folders;
    auto processor = corvel::createPluginInstance<ProductProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getTick().getIntervalMs() == InstanceTick::processorRestIntervalMs; }));

    const auto before = InstanceTick::getNumTicksRun();
    pumpMessages (1000);
    EXPECT_LE (InstanceTick::getNumTicksRun() - before, 1000 / InstanceTick::processorRestIntervalMs + 1);
    EXPECT_EQ (processor->getTick().getIntervalMs(), InstanceTick::processorRestIntervalMs);
    processor->releaseResources();
}

// Idle instances of one process rest together, parameter state included: each processor's
// parameter tree flushes on one timer shared by the process once nothing changes (each on a
// timer of its own, sixteen woke JUCE's timer thread four to five times as often as one). A
// change still reaches the tree of its own instance, at rest as while busy.
TEST (InstanceTick, ParameterTreesOfManyIdleInstancesRestTogether)
{
    ScopedTestFolders folders;
    // A tree rests after a few quick flushes that find nothing (its own timer took six seconds
    // to slow to 500 ms); a second more for the instances' own start-up notices.
    constexpr int settleMs = 1500, windowMs = 2000;
    const auto timerWakeUpsPerSecond = [] { return timerWakeUpsPerSecondWhilePumping (windowMs); };

    std::vector<std::unique_ptr<ShardexProcessor>> processors;
    const auto addInstance = [&]
    {
        processors.push_back (corvel::createPluginInstance<ProductProcessor>());
        pumpMessages (37); // one after another, as a host loads them
    };

    addInstance();
    pumpMessages (settleMs);
    const auto one = timerWakeUpsPerSecond();

    while (processors.size() < 16)
        addInstance();

    pumpMessages (settleMs);
    const auto sixteen = timerWakeUpsPerSecond();
    EXPECT_LE (sixteen, 2.0 * one) << "one instance: " << one << " a second";
    RecordProperty ("timerWakeUpsPerSecondOne", juce::String (one, 1).toStdString());
    RecordProperty ("timerWakeUpsPerSecondSixteen", juce::String (sixteen, 1).toStdString());

    const auto treeValue = [] (ShardexProcessor& p)
    {
        return (float) p.getParameterTree().state.getChildWithProperty ("id", "dry").getProperty ("value");
    };

    // At rest, then again right after the first change, while its tree is busy.
    for (const float value : { 0.25f, 0.75f })
    {
        std::thread ([&] { processors[9]->getParameterTree().getParameter ("dry")->setValueNotifyingHost (value); }).join();
        const auto expected = processors[9]->getParameterTree().getParameter ("dry")->convertFrom0to1 (value);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return juce::approximatelyEqual (treeValue (*processors[9]), expected); }))
            << "tree holds " << treeValue (*processors[9]) << ", parameter " << expected;
    }

    EXPECT_FALSE (juce::approximatelyEqual (treeValue (*processors[3]), treeValue (*processors[9])));

    // Instances that go away, resting or busy, leave the others resting.
    processors.erase (processors.begin(), processors.begin() + 10);
    std::thread ([&] { processors[2]->getParameterTree().getParameter ("dry")->setValueNotifyingHost (0.5f); }).join();
    const auto expected = processors[2]->getParameterTree().getParameter ("dry")->convertFrom0to1 (0.5f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return juce::approximatelyEqual (treeValue (*processors[2]), expected); }));
}
