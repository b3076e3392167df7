#include "unit/support/RealtimeProbe.h"
#include "unit/support/TestSupport.h"
#include "unit/support/ThreadWakeUps.h"

#include "core/InstanceTick.h"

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

// The instances of a process share the message thread and one driver for their resting ticks:
// sixteen resting instances wake JUCE's timer thread about as often as one does (each resting
// on a timer of its own, at its own phase, they woke it once per instance and interval). Each
// still hears its own work: a request from another thread runs only its callback and quickens
// only its tick, which rests with the others again afterwards.
TEST (InstanceTick, RestingTicksOfManyInstancesShareOneDriver)
{
    constexpr int windowMs = 2000;
    const auto timerWakeUpsPerSecond = [] { return timerWakeUpsPerSecondWhilePumping (windowMs); };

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
