#include "unit/support/TestSupport.h"

#include "core/SharedReadThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace shardex::test;

TEST (SharedReadThread, JobsOfEveryHolderRunInTurnOnOneThreadThatEndsWhenNoneWaits)
{
    auto first = corvel::SharedReadThread::get();
    auto second = corvel::SharedReadThread::get();
    EXPECT_EQ (first, second);

    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread::id> threads;

    for (int i = 0; i < 6; ++i)
    {
        auto& holder = i % 2 == 0 ? first : second;
        ASSERT_TRUE (holder->post ([&, i]
        {
            const std::lock_guard<std::mutex> guard (lock);
            order.push_back (i);
            threads.push_back (std::this_thread::get_id());
        }));
    }

    ASSERT_TRUE (first->waitUntilIdle (10000));
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (std::count (threads.begin(), threads.end(), threads.front()), 6);
    EXPECT_NE (threads.front(), std::this_thread::get_id());

    // Nothing left to read: the thread is gone until the next job.
    EXPECT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed (corvel::SharedReadThread::threadName) == 0; }));

    std::atomic<bool> ranAgain { false };
    ASSERT_TRUE (second->post ([&ranAgain] { ranAgain = true; }));
    ASSERT_TRUE (second->waitUntilIdle (10000));
    EXPECT_TRUE (ranAgain.load());
}

// A read of a disk that stopped answering: the last holder goes without waiting for it, the
// job finishes on its own later, and the next holder gets a thread of its own.
TEST (SharedReadThread, TheLastHolderWaitsOnlyAMomentForAJobThatDoesNotReturn)
{
    auto holder = corvel::SharedReadThread::get();
    auto stuck = std::make_shared<juce::WaitableEvent>();
    auto started = std::make_shared<juce::WaitableEvent>();
    auto finished = std::make_shared<std::atomic<bool>> (false);

    ASSERT_TRUE (holder->post ([stuck, started, finished]
    {
        started->signal();
        stuck->wait();
        *finished = true;
    }));

    ASSERT_TRUE (started->wait (10000));
    // Queued behind it when the last holder goes: withdrawn, never run.
    auto withdrawnRan = std::make_shared<std::atomic<bool>> (false);
    ASSERT_TRUE (holder->post ([withdrawnRan] { *withdrawnRan = true; }));

    const auto before = juce::Time::getMillisecondCounterHiRes();
    holder.reset();
    const auto waited = juce::Time::getMillisecondCounterHiRes() - before;

    EXPECT_GE (waited, corvel::SharedReadThread::stopWaitMs - 5);
    EXPECT_LT (waited, 5000.0) << "the last holder waited for the job";
    EXPECT_FALSE (finished->load());

    auto next = corvel::SharedReadThread::get();
    std::atomic<bool> ran { false };
    ASSERT_TRUE (next->post ([&ran] { ran = true; }));
    ASSERT_TRUE (next->waitUntilIdle (10000));
    EXPECT_TRUE (ran.load());

    stuck->signal();
    EXPECT_TRUE (pumpMessagesUntil ([finished] { return finished->load(); }));
    EXPECT_FALSE (withdrawnRan->load());
}
