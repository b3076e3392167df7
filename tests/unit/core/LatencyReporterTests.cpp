#include "unit/support/RealtimeProbe.h"
#include "unit/support/StubProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/LatencyReporter.h"

#include <gtest/gtest.h>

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

    int notices = 0;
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
    EXPECT_EQ (listener.notices, 1);
}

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
    EXPECT_EQ (listener.notices, 1);

    // Nothing new: nothing more to tell.
    std::thread ([&] { reporter.reportFromProcessing (2205); }).join();
    tick.tickNow();
    EXPECT_EQ (listener.notices, 1);
}

// A host that processes on the message thread gets the new latency within the block.
TEST_F (LatencyReporting, ProcessingOnTheMessageThreadReportsAtOnce)
{
    reporter.reportFromProcessing (512);
    EXPECT_EQ (processor.getLatencySamples(), 512);
    EXPECT_EQ (listener.notices, 1);
}
