#include "unit/support/RealtimeProbe.h"
#include "unit/support/ThreadWakeUps.h"
#include "unit/support/TestSupport.h"

#include "core/InstanceTick.h"
#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace shardex::test;
using corvel::InstanceTick;

namespace
{
/** A callback that counts its calls and asks to be called again while `more` is above 0. */
struct CountingClient
{
    CountingClient (InstanceTick& tick, InstanceTick::Cadence cadence = InstanceTick::Cadence::whenRequested)
        : registration (tick, [this]
                        {
                            ++calls;
                            return --more > 0;
                        }, cadence)
    {
    }

    std::atomic<int> calls { 0 };
    int more = 0;
    InstanceTick::Registration registration;
};

/** Lets the tick's hang-over after the last request run out. */
bool pumpUntilRest (const InstanceTick& tick, int restIntervalMs)
{
    return pumpMessagesUntil ([&] { return tick.getIntervalMs() == restIntervalMs; });
}
}

// What the tick calls, and when: a request runs its callback once on the next tick; a callback
// that has more to do is called on every tick until it says it is done; nothing else runs.
TEST (InstanceTick, RunsWhatWasRequestedAndWhatIsStillBusy)
{
    InstanceTick tick;
    CountingClient idle (tick), once (tick), thrice (tick);
    EXPECT_EQ (tick.getIntervalMs(), 0) << "a tick with nothing to do and no rest interval does not run";

    once.registration.requestTick();
    thrice.more = 3;
    thrice.registration.requestTick();
    EXPECT_EQ (tick.getIntervalMs(), InstanceTick::activeIntervalMs) << "a request on the message thread starts it";

    for (int i = 0; i < 5; ++i)
        tick.tickNow();

    EXPECT_EQ (idle.calls, 0);
    EXPECT_EQ (once.calls, 1);
    EXPECT_EQ (thrice.calls, 3);

    // With nothing pending it stops by itself once the hang-over is over.
    EXPECT_TRUE (pumpUntilRest (tick, 0));
    EXPECT_EQ (once.calls, 1);
    EXPECT_EQ (thrice.calls, 3);
}

// Every-tick callbacks keep a tick watching at the watch rate, never faster by themselves.
TEST (InstanceTick, EveryTickCallbacksWatchAtTheWatchRate)
{
    InstanceTick tick (InstanceTick::processorRestIntervalMs);
    EXPECT_EQ (tick.getIntervalMs(), InstanceTick::processorRestIntervalMs);

    {
        CountingClient watcher (tick, InstanceTick::Cadence::everyTick);
        EXPECT_EQ (tick.getIntervalMs(), InstanceTick::watchIntervalMs);
        tick.tickNow();
        tick.tickNow();
        EXPECT_EQ (watcher.calls, 2);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return watcher.calls >= 4; }));
        EXPECT_EQ (tick.getIntervalMs(), InstanceTick::watchIntervalMs);
    }

    tick.tickNow();
    EXPECT_TRUE (pumpUntilRest (tick, InstanceTick::processorRestIntervalMs));
}

// The audio thread asks without lock or allocation; the tick, resting, finds the request and
// runs the callback on the message thread.
TEST (InstanceTick, RequestsFromTheAudioThreadAreFoundAtRest)
{
    InstanceTick tick (InstanceTick::processorRestIntervalMs);
    std::atomic<bool> ranOnMessageThread { false };
    InstanceTick::Registration registration (tick, [&]
    {
        ranOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        return false;
    });

    int allocations = -1, locks = -1;
    std::thread audio ([&]
    {
        const ScopedRealtimeProbe probe;

        for (int block = 0; block < 100; ++block)
            registration.requestTick();

        allocations = probe.allocations();
        locks = probe.locks();
        EXPECT_FALSE (tick.isMessageThread());
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_TRUE (tick.isMessageThread());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ranOnMessageThread.load(); }));
}

// Callbacks may end registrations, their own included, and add new ones, while a tick runs.
TEST (InstanceTick, CallbacksMayEndAndAddRegistrations)
{
    InstanceTick tick;
    auto victim = std::make_unique<CountingClient> (tick);
    std::unique_ptr<CountingClient> added;
    std::unique_ptr<InstanceTick::Registration> self;
    int selfCalls = 0;

    self = std::make_unique<InstanceTick::Registration> (tick, [&]
    {
        ++selfCalls;
        victim.reset();
        added = std::make_unique<CountingClient> (tick);
        added->registration.requestTick();
        self.reset();
        return true;
    });

    self->requestTick();
    victim->registration.requestTick();
    tick.tickNow();
    EXPECT_EQ (selfCalls, 1);
    EXPECT_EQ (victim, nullptr);
    EXPECT_EQ (self, nullptr);

    tick.tickNow();
    EXPECT_EQ (selfCalls, 1) << "an ended registration is never called again, whatever it returned";
    EXPECT_EQ (added->calls, 1);
}

// A processor a host builds and destroys on its own thread leaves nothing running: its tick's
// timer goes on the message thread, and no JUCE timer is destroyed elsewhere while it runs.
TEST (InstanceTick, AProcessorBuiltAndDestroyedOnAHostThreadLeavesNoTimerBehind)
{
    ScopedTestFolders folders;
    const ScopedStderrCapture capture;
    std::unique_ptr<ShardexProcessor> processor;
    std::atomic<bool> done { false };

    juce::Thread::launch ([&]
    {
        processor = corvel::createPluginInstance<ShardexPlugin>();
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
    pumpMessages (2 * InstanceTick::activeIntervalMs);

    EXPECT_FALSE (capture.sawJuceAssertion()) << capture.text();
}

// An instance loaded but idle (no editor, nothing changing) wakes our code a few times a second:
// everything its processor hears from other threads waits on the one resting tick.
TEST (InstanceTick, AnIdleProcessorTicksAFewTimesASecond)
{
    ScopedTestFolders folders;
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    processor->setRateAndBufferSizeDetails (48000.0, 256);
    processor->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->getTick().getIntervalMs() == InstanceTick::processorRestIntervalMs; }));

    const auto before = InstanceTick::getNumTicksRun();
    pumpMessages (1000);
    EXPECT_LE (InstanceTick::getNumTicksRun() - before, 1000 / InstanceTick::processorRestIntervalMs + 1);
    EXPECT_EQ (processor->getTick().getIntervalMs(), InstanceTick::processorRestIntervalMs);
    processor->releaseResources();
}

// The instances of a process share the message thread and one driver for their resting ticks:
// sixteen resting instances wake JUCE's timer thread about as often as one does (each resting
// on a timer of its own, at its own phase, they woke it once per instance and interval). Each
// still hears its own work: a request from another thread runs only its callback and quickens
// only its tick, which rests with the others again afterwards.
TEST (InstanceTick, RestingTicksOfManyInstancesShareOneDriver)
{
    constexpr int windowMs = 2000;
    const auto timerWakeUpsPerSecond = []
    {
        const auto before = threadWakeUps ("JUCE Timer");
        const auto start = juce::Time::getMillisecondCounterHiRes();
        pumpMessages (windowMs);
        return (double) (threadWakeUps ("JUCE Timer") - before) * 1000.0 / (juce::Time::getMillisecondCounterHiRes() - start);
    };

    std::vector<std::unique_ptr<InstanceTick>> ticks;
    std::vector<std::unique_ptr<CountingClient>> clients;

    const auto addInstance = [&]
    {
        ticks.push_back (std::make_unique<InstanceTick> (InstanceTick::processorRestIntervalMs));
        clients.push_back (std::make_unique<CountingClient> (*ticks.back()));
        // Hosts load instances one after another, so their ticks start at different phases.
        pumpMessages (InstanceTick::processorRestIntervalMs / 7);
    };

    ASSERT_TRUE (startJuceTimerThread());
    addInstance();
    ASSERT_GE (threadWakeUps ("JUCE Timer"), 0) << "no thread named \"JUCE Timer\"";
    pumpMessages (InstanceTick::processorRestIntervalMs);
    const auto one = timerWakeUpsPerSecond();

    while (ticks.size() < 16)
        addInstance();

    const auto sixteen = timerWakeUpsPerSecond();
    EXPECT_LE (sixteen, 2.0 * one) << "one instance: " << one << " a second";

    for (auto& tick : ticks)
        EXPECT_EQ (tick->getIntervalMs(), InstanceTick::processorRestIntervalMs);

    std::thread ([&] { clients[5]->registration.requestTickFromAudioThread(); }).join();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return clients[5]->calls == 1; }));
    EXPECT_EQ (ticks[4]->getIntervalMs(), InstanceTick::processorRestIntervalMs);
    EXPECT_EQ (clients[4]->calls, 0);

    EXPECT_TRUE (pumpUntilRest (*ticks[5], InstanceTick::processorRestIntervalMs));

    std::thread ([&]
    {
        for (auto& client : clients)
            client->registration.requestTickFromAudioThread();
    }).join();
    EXPECT_TRUE (pumpMessagesUntil ([&]
    {
        for (size_t i = 0; i < clients.size(); ++i)
            if (clients[i]->calls < (i == 5 ? 2 : 1))
                return false;

        return true;
    }));

    // An instance that goes away leaves the others resting.
    ticks.erase (ticks.begin(), ticks.begin() + 8);
    clients.erase (clients.begin(), clients.begin() + 8); // after their ticks: registrations outlive them too
    std::thread ([&] { clients.back()->registration.requestTickFromAudioThread(); }).join();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return clients.back()->calls == 2; }));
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
    const auto timerWakeUpsPerSecond = []
    {
        const auto before = threadWakeUps ("JUCE Timer");
        const auto start = juce::Time::getMillisecondCounterHiRes();
        pumpMessages (windowMs);
        return (double) (threadWakeUps ("JUCE Timer") - before) * 1000.0 / (juce::Time::getMillisecondCounterHiRes() - start);
    };

    std::vector<std::unique_ptr<ShardexProcessor>> processors;
    const auto addInstance = [&]
    {
        processors.push_back (corvel::createPluginInstance<ShardexPlugin>());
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
