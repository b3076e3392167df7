#include "unit/support/ThreadWakeUps.h"
#include "unit/support/TestSupport.h"

#include "core/MessageLoopTickSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace shardex::test;
using corvel::MessageLoopTickSource;

namespace
{
/** JUCE's timer thread's wake-ups over a pump of the message loop. */
long long timerThreadWakeUpsWhilePumping (int milliseconds)
{
    const auto before = threadWakeUps ("JUCE Timer");
    pumpMessages (milliseconds);
    return threadWakeUps ("JUCE Timer") - before;
}
}

// The source runs its callback on the message thread, period after period, woken by the message
// loop itself: JUCE's timer thread wakes no more for it than it does with nothing to run (a
// juce::Timer costs that thread a few wake-ups a callback).
TEST (MessageLoopTickSource, TicksOnTheMessageThreadWithoutWakingTheTimerThread)
{
    std::atomic<int> ticks { 0 }, offThread { 0 };
    MessageLoopTickSource source ([&]
    {
        ++ticks;

        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++offThread;
    });

    ASSERT_TRUE (source.isWokenByTheMessageLoop());
    ASSERT_GE (threadWakeUps ("JUCE Timer"), 0) << "no thread named \"JUCE Timer\"";
    constexpr int windowMs = 1000;
    const auto idle = timerThreadWakeUpsWhilePumping (windowMs);

    source.start (20);
    EXPECT_EQ (source.getIntervalMs(), 20);
    const auto running = timerThreadWakeUpsWhilePumping (windowMs);

    EXPECT_GE (ticks, 10) << "a tick every 20 ms for a second";
    EXPECT_EQ (offThread, 0);
    EXPECT_LE (running - idle, ticks / 4) << "idle: " << idle << ", running: " << running << ", ticks: " << ticks;
}

// Stopped, it runs nothing more, not even a period that expired while the message thread was
// busy; several periods missed give one callback; a restart takes the new period; gone, it
// runs nothing.
TEST (MessageLoopTickSource, StopsRestartsAndRunsAMissedStretchOnce)
{
    std::atomic<int> ticks { 0 };
    auto source = std::make_unique<MessageLoopTickSource> ([&] { ++ticks; });
    EXPECT_FALSE (source->isRunning());

    source->start (10);
    juce::Thread::sleep (50); // the message thread busy: the loop has not read the expiries
    source->stop();
    EXPECT_EQ (source->getIntervalMs(), 0);
    pumpMessages (100);
    EXPECT_EQ (ticks, 0);

    source->start (200);
    juce::Thread::sleep (450); // two periods missed
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ticks > 0; }));
    EXPECT_EQ (ticks, 1);

    source->start (10);
    EXPECT_EQ (source->getIntervalMs(), 10);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ticks >= 4; }));

    juce::Thread::sleep (30);
    source.reset();
    const auto atReset = ticks.load();
    pumpMessages (60);
    EXPECT_EQ (ticks, atReset);
}

// Started and stopped from another thread (a host's), it still ticks on the message thread.
TEST (MessageLoopTickSource, AStartFromAnotherThreadTicksOnTheMessageThread)
{
    std::atomic<int> ticks { 0 }, offThread { 0 };
    MessageLoopTickSource source ([&]
    {
        ++ticks;

        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++offThread;
    });

    std::atomic<bool> started { false };
    juce::Thread::launch ([&]
    {
        source.start (15);
        started = true;
    });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return started && ticks >= 3; }));
    EXPECT_EQ (offThread, 0);
}
