#include "unit/support/StubProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/LatencyReporter.h"

#if ! SHARDEX_UNDER_THREAD_SANITIZER
 #include "unit/support/RealtimeProbe.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace shardex::test;

namespace
{
/** Counts the latency notices the host side would get. */
struct LatencyListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++notices;
    }

    // The host's preparation reports on its own thread.
    std::atomic<int> notices { 0 };
};

struct LatencyReporting : ::testing::Test
{
    LatencyReporting() { processor.addListener (&listener); }
    ~LatencyReporting() override { processor.removeListener (&listener); }

    StubProcessor processor;
    LatencyListener listener;
    corvel::InstanceTick tick { corvel::InstanceTick::processorRestIntervalMs };
    corvel::LatencyReporter reporter { processor, tick };
};

/**
    A round number one thread reaches and another waits for. The waiter spins first, so that two
    threads running side by side meet within a few instructions, then sleeps until told: a
    waiter that kept spinning (or yielding) held the core that a loaded machine, or
    ThreadSanitizer's slower code, needed for the thread it waited for. How long it spins
    follows how the last waits went, shorter after each that had to sleep.
*/
class HandOverStep
{
public:
    explicit HandOverStep (int first = 0) : value (first) {}

    void reach (int round)
    {
        value = round;

        // The waiter says it sleeps, under the lock, before it looks at the value: either it
        // sees this round, or this sees it asleep and wakes it once it waits.
        if (sleeping.load())
        {
            { const std::lock_guard<std::mutex> guard (lock); }
            reached.notify_one();
        }
    }

    /** One thread waits on a step. */
    void waitFor (int round)
    {
        const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds (spinMicroseconds);

        while (value.load() != round)
        {
            if (std::chrono::steady_clock::now() > spinUntil)
            {
                spinMicroseconds = std::max (2, spinMicroseconds / 2);
                std::unique_lock<std::mutex> guard (lock);
                sleeping = true;
                reached.wait (guard, [&] { return value.load() == round; });
                sleeping = false;
                return;
            }
        }

        spinMicroseconds = std::min (200, spinMicroseconds * 2);
    }

private:
    std::atomic<int> value;
    std::atomic<bool> sleeping { false };
    std::mutex lock;
    std::condition_variable reached;
    int spinMicroseconds = 100;
};
}

// While the host prepares, the latency is reported before the call returns.
TEST_F (LatencyReporting, PreparationReportsAtOnceAndOnlyChanges)
{
    reporter.reportNow (2400);
    EXPECT_EQ (processor.getLatencySamples(), 2400);
    reporter.reportNow (2400);
    EXPECT_EQ (listener.notices.load(), 1);
}

#if ! SHARDEX_UNDER_THREAD_SANITIZER
// From a processing thread the report neither locks nor allocates: the message thread makes it
// shortly after. Only a change is reported, and the last of several changes wins.
TEST_F (LatencyReporting, ProcessingHandsTheReportToTheMessageThread)
{
    int allocations = -1, locks = -1;

    std::thread audio ([&]
    {
        const ScopedRealtimeProbe probe;

        for (int block = 0; block < 100; ++block)
            reporter.reportFromProcessing (block < 50 ? 2205 : 0);

        reporter.reportFromProcessing (2205);
        allocations = probe.allocations();
        locks = probe.locks();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_EQ (reporter.getLatestLatency(), 2205);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // The instance's tick finds it by itself.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor.getLatencySamples() == 2205; }));
    EXPECT_EQ (listener.notices.load(), 1);

    // Nothing new: nothing more to tell.
    std::thread ([&] { reporter.reportFromProcessing (2205); }).join();
    tick.tickNow();
    EXPECT_EQ (listener.notices.load(), 1);
}
#endif

// A host that processes on the message thread gets the new latency within the block.
TEST_F (LatencyReporting, ProcessingOnTheMessageThreadReportsAtOnce)
{
    reporter.reportFromProcessing (512);
    EXPECT_EQ (processor.getLatencySamples(), 512);
    EXPECT_EQ (listener.notices.load(), 1);
}

// The tick may take a latency that processing left just as the host's preparation reports a
// newer one: whatever the order, the host ends with the newest, and a later block bringing
// that same latency has nothing more to tell. Round after round the host's thread and the
// tick are released together, the host a little later each round, so that its preparation
// falls at every point of the tick's report (before the reports were made one at a time, the
// hundred thousand rounds met the stale order 20 to 800 times, in Release and Debug).
TEST_F (LatencyReporting, TheHostKeepsTheNewestLatencyWhenItsPreparationMeetsTheTick)
{
    constexpr int rounds = 100000, spread = 2048;
    HandOverStep begun { 1 }, left, released, prepared;
    int stale = 0;

    auto spin = [] (int n)
    {
        for (volatile int i = 0; i < n; i = i + 1)
        {
        }
    };

    std::thread host ([&]
    {
        for (int round = 1; round <= rounds; ++round)
        {
            begun.waitFor (round);
            reporter.reportFromProcessing (2 * round);
            left.reach (round);

            released.waitFor (round);
            spin (round % spread);
            reporter.reportNow (2 * round + 1);
            reporter.reportFromProcessing (2 * round + 1);
            prepared.reach (round);
        }
    });

    for (int round = 1; round <= rounds; ++round)
    {
        left.waitFor (round);
        released.reach (round);
        spin (spread / 2);
        tick.tickNow();

        prepared.waitFor (round);
        tick.tickNow();
        stale += processor.getLatencySamples() != 2 * round + 1 ? 1 : 0;
        begun.reach (round + 1);
    }

    host.join();
    EXPECT_EQ (stale, 0);
}
