// JUCE's timer thread as the build patches it: asleep until its first timer is due (it woke
// every 100 ms whatever its timers), with every timer still called at its own period, also one
// started or restarted after the thread slept a long time.

#include "unit/support/TestSupport.h"
#include "unit/support/ThreadWakeUps.h"

#include <gtest/gtest.h>

#include <vector>

using namespace shardex::test;

namespace
{
/** Records the times of its calls. */
struct CallTimes : juce::Timer
{
    ~CallTimes() override { stopTimer(); }
    void timerCallback() override { times.push_back (juce::Time::getMillisecondCounterHiRes()); }

    std::vector<double> times;
};
}

TEST (JuceTimerThread, SleepsUntilTheFirstTimerIsDueAndKeepsEveryPeriod)
{
    ASSERT_TRUE (startJuceTimerThread());
    constexpr int windowMs = 6500;

    CallTimes slow, fast;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto wakeUpsBefore = threadWakeUps ("JUCE Timer");
    slow.startTimer (3000);
    fast.startTimer (500);
    pumpMessages (windowMs);
    const auto wakeUps = threadWakeUps ("JUCE Timer") - wakeUpsBefore;
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    // 15 callbacks: a few sleeps each (its wait, the wait for the message thread, their locks),
    // where ten wake-ups a second of its own came on top before.
    EXPECT_LE ((double) wakeUps / seconds, 15.0) << wakeUps << " wake-ups in " << seconds << " s";
    EXPECT_EQ (slow.times.size(), 2u);
    EXPECT_GE (fast.times.size(), 11u);
    EXPECT_LE (fast.times.size(), 13u);
    ASSERT_FALSE (slow.times.empty());
    EXPECT_GE (slow.times.front() - start, 2900.0);
}

TEST (JuceTimerThread, ATimerStartedAfterALongSleepWaitsItsWholePeriod)
{
    ASSERT_TRUE (startJuceTimerThread());

    // Only a far timer: the thread sleeps for seconds.
    CallTimes far, started, restarted;
    far.startTimer (60000);
    restarted.startTimer (5000);
    pumpMessages (1500);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    started.startTimer (400);
    restarted.startTimer (600);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! restarted.times.empty(); }));

    ASSERT_FALSE (started.times.empty());
    EXPECT_GE (started.times.front() - start, 380.0);
    EXPECT_GE (restarted.times.front() - start, 580.0);
    EXPECT_TRUE (far.times.empty());
}
