#include "unit/support/StubProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/LatencyReporter.h"

#if ! SHARDEX_UNDER_THREAD_SANITIZER
 #include "unit/support/RealtimeProbe.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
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
    std::atomic<int> begun { 1 }, left { 0 }, released { 0 }, prepared { 0 };
    int stale = 0;

    auto spin = [] (int n)
    {
        for (volatile int i = 0; i < n; i = i + 1)
        {
        }
    };

    // Spins, then lets a loaded machine run the other thread.
    auto waitFor = [] (const std::atomic<int>& step, int round)
    {
        for (int n = 0; step.load() != round; ++n)
            if (n > 1000)
                std::this_thread::yield();
    };

    std::thread host ([&]
    {
        for (int round = 1; round <= rounds; ++round)
        {
            waitFor (begun, round);
            reporter.reportFromProcessing (2 * round);
            left = round;

            waitFor (released, round);
            spin (round % spread);
            reporter.reportNow (2 * round + 1);
            reporter.reportFromProcessing (2 * round + 1);
            prepared = round;
        }
    });

    for (int round = 1; round <= rounds; ++round)
    {
        waitFor (left, round);
        released = round;
        spin (spread / 2);
        tick.tickNow();

        waitFor (prepared, round);
        tick.tickNow();
        stale += processor.getLatencySamples() != 2 * round + 1 ? 1 : 0;
        begun = round + 1;
    }

    host.join();
    EXPECT_EQ (stale, 0);
}
