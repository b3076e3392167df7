#include "unit/support/TestSupport.h"

#include "core/PendingValue.h"

#if ! SHARDEX_UNDER_THREAD_SANITIZER
 #include "unit/support/RealtimeProbe.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace shardex::test;
using corvel::InstanceTick;
using corvel::PendingValue;

namespace
{
/** A value posted on another thread and taken by the tick's callback, as the processor's
    notices are: what the message thread saw, in order. */
struct TickTaker
{
    explicit TickTaker (PendingValue<int>::TickWake how) : value (registration, how) {}

    InstanceTick tick { InstanceTick::processorRestIntervalMs };
    std::vector<int> taken;
    std::atomic<bool> tookOffMessageThread { false };
    InstanceTick::Registration registration { tick, [this]
    {
        if (const auto v = value.take())
        {
            taken.push_back (*v);
            tookOffMessageThread = tookOffMessageThread || ! juce::MessageManager::existsAndIsCurrentThread();
        }

        return false;
    } };
    PendingValue<int> value;
};

/** Takes on the message thread when the posted message comes, noting it in the order. */
struct MessageTaker : juce::AsyncUpdater
{
    ~MessageTaker() override { cancelPendingUpdate(); }

    void handleAsyncUpdate() override
    {
        if (notice.take())
            order.push_back ("notice");
    }

    PendingValue<> notice { *this };
    std::vector<std::string> order;
};
}

// Posted from another thread many times, the value wakes the tick by itself, and the message
// thread takes the newest once: never an older one after a newer, never the same post twice,
// the last one always. Both tick wake-ups, which the audio thread and a host's thread use.
TEST (PendingValue, TheTickTakesTheNewestValueOnceOnTheMessageThread)
{
    for (auto how : { PendingValue<int>::TickWake::fromAudioThread, PendingValue<int>::TickWake::fromAnyThread })
    {
        TickTaker taker (how);
        taker.tick.tickNow(); // the tick knows its message thread
        constexpr int posts = 20000;

        std::thread poster ([&]
        {
            for (int i = 1; i <= posts; ++i)
                taker.value.post (i);
        });

        // Taken while the posts go on, by the tick as it wakes and by ticks run by hand.
        const auto tookTheLast = [&] { return ! taker.taken.empty() && taker.taken.back() == posts; };

        while (! tookTheLast())
        {
            ASSERT_TRUE (pumpMessagesUntil ([&] { return taker.value.isPending() || tookTheLast(); }));
            taker.tick.tickNow();
        }

        poster.join();
        EXPECT_FALSE (taker.tookOffMessageThread.load());

        for (size_t i = 1; i < taker.taken.size(); ++i)
            ASSERT_LT (taker.taken[i - 1], taker.taken[i]);

        // Nothing waits any more: the next ticks take nothing.
        const auto count = taker.taken.size();
        taker.tick.tickNow();
        EXPECT_EQ (taker.taken.size(), count);
        EXPECT_FALSE (taker.value.isPending());
    }
}

// Without a tick request of its own the resting tick still finds a post from another thread.
TEST (PendingValue, APostFromAnotherThreadWakesTheRestingTick)
{
    TickTaker taker (PendingValue<int>::TickWake::fromAudioThread);
    taker.tick.tickNow();

    std::thread ([&] { taker.value.post (7); }).join();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! taker.taken.empty(); }));
    EXPECT_EQ (taker.taken, std::vector<int> { 7 });
}

#if ! SHARDEX_UNDER_THREAD_SANITIZER
// The audio thread's posts neither lock nor allocate.
TEST (PendingValue, PostingFromTheAudioThreadTakesNoLockAndNoAllocation)
{
    TickTaker taker (PendingValue<int>::TickWake::fromAudioThread);
    PendingValue<> notice { taker.registration, PendingValue<>::TickWake::fromAudioThread };
    PendingValue<float> unwoken;
    taker.tick.tickNow();
    int allocations = -1, locks = -1;

    std::thread audio ([&]
    {
        const ScopedRealtimeProbe probe;

        for (int block = 0; block < 100; ++block)
        {
            taker.value.post (block);
            notice.post();
            unwoken.post ((float) block);
        }

        allocations = probe.allocations();
        locks = probe.locks();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_EQ (unwoken.take(), 99.0f);
    EXPECT_TRUE (notice.take());
}
#endif

// A discarded value is gone; one posted after the discard waits again. A notice is taken once.
TEST (PendingValue, DiscardForgetsOnlyWhatWasPostedBefore)
{
    PendingValue<int> value;
    value.post (3);
    value.discard();
    EXPECT_FALSE (value.isPending());
    EXPECT_EQ (value.take(), std::nullopt);

    value.post (4);
    EXPECT_EQ (value.take(), 4);
    EXPECT_EQ (value.take(), std::nullopt);

    PendingValue<> notice;
    EXPECT_FALSE (notice.take());
    notice.post();
    notice.post();
    EXPECT_TRUE (notice.take());
    EXPECT_FALSE (notice.take());
}

// Woken by a message, a notice posted on a host's thread is taken by the updater, after the
// messages posted before it, as a restore that handed work to the message thread needs.
TEST (PendingValue, AMessageWakeRunsAfterWhatWasPostedBefore)
{
    MessageTaker taker;

    std::thread host ([&]
    {
        juce::MessageManager::callAsync ([&] { taker.order.push_back ("earlier"); });
        taker.notice.post();
    });
    host.join();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return taker.order.size() == 2; }));
    EXPECT_EQ (taker.order, (std::vector<std::string> { "earlier", "notice" }));

    // Posted many times before the message came: taken once.
    std::thread ([&] { for (int i = 0; i < 50; ++i) taker.notice.post(); }).join();
    ASSERT_TRUE (runMessagesPostedSoFar());
    EXPECT_EQ (taker.order.size(), 3u);
}
