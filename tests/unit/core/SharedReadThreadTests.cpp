#include "unit/support/TestSupport.h"

#include "core/SharedReadThread.h"
#include "core/platform/FileCallScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

using namespace shardex::test;

namespace
{
/** A file call that returns only when the test lets it: a read of a disk that stopped
    answering, made the way our file calls are (inside a FileCallScope, nothing of JUCE). */
struct HeldFileCall
{
    void make (const std::string& path)
    {
        const corvel::FileCallScope call (path.c_str());
        std::unique_lock<std::mutex> held (lock);
        entered = true;
        changed.notify_all();
        changed.wait (held, [this] { return released; });
    }

    bool waitUntilMade (int timeoutMs)
    {
        std::unique_lock<std::mutex> held (lock);
        return changed.wait_for (held, std::chrono::milliseconds (timeoutMs), [this] { return entered; });
    }

    void release()
    {
        const std::lock_guard<std::mutex> guard (lock);
        released = true;
        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, released = false;
};

pid_t threadId() { return (pid_t) ::syscall (SYS_gettid); }
}

TEST (SharedReadThread, JobsOfEveryHolderRunInTurnOnOneThreadThatEndsWhenNoneWaits)
{
    auto first = corvel::SharedReadThread::get();
    auto second = corvel::SharedReadThread::get();
    EXPECT_EQ (first, second);

    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread::id> threads;

    {
        // All queued before the first runs: none finds the queue empty in between.
        const std::lock_guard<std::mutex> postingAll (lock);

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

// A read that does not return (a share that went away) holds its job, and nothing else: after
// the bound the queue's later jobs run on a new thread, the file is pending (left unread) until
// its folder changes or the read returns, and the job goes on once it does.
TEST (SharedReadThread, ACallThatDoesNotReturnInTimeLeavesTheRestOfTheQueueToANewThread)
{
    const ScopedTestFolders folders;
    const auto dead = folders.userData.getChildFile ("Dead.qzpreset");
    ASSERT_TRUE (folders.userData.createDirectory());
    ASSERT_TRUE (dead.replaceWithText ("<Shardex/>"));

    // Threads of earlier reads given up have ended, or wait idle under a name of their own.
    ASSERT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed (corvel::SharedReadThread::threadName) == 0; }));

    auto reads = corvel::SharedReadThread::get();
    auto call = std::make_shared<HeldFileCall>();
    auto jobWentOn = std::make_shared<std::atomic<bool>> (false);
    ASSERT_TRUE (reads->post ([call, jobWentOn, path = std::string (dead.getFullPathName().toRawUTF8())]
    {
        call->make (path);
        *jobWentOn = true;
    }));

    ASSERT_TRUE (call->waitUntilMade (10000));
    const auto made = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (corvel::SharedReadThread::isPending (dead));

    // Neither a queue of its own nor the shared one's later jobs wait for it (not after the bound).
    auto own = corvel::SharedReadThread::makeUnshared ("OwnReads");
    std::atomic<bool> ownRan { false }, laterRan { false };
    ASSERT_TRUE (own->post ([&ownRan] { ownRan = true; }));
    ASSERT_TRUE (own->waitUntilIdle (10000));
    EXPECT_TRUE (ownRan.load());

    ASSERT_TRUE (reads->post ([&laterRan] { laterRan = true; }));
    ASSERT_TRUE (reads->waitUntilIdle (corvel::SharedReadThread::readBoundMs + 10000));
    EXPECT_TRUE (laterRan.load());
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - made, corvel::SharedReadThread::readBoundMs - 5.0);
    // The thread that ran the later job ends (or waits idle): only the one of the call given up is left.
    EXPECT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed (corvel::SharedReadThread::threadName) == 1; }));

    EXPECT_TRUE (corvel::SharedReadThread::isPending (dead));
    EXPECT_TRUE (corvel::SharedReadThread::isPending (dead)) << "no more than once";
    EXPECT_FALSE (corvel::SharedReadThread::isPending (folders.userData.getChildFile ("Other.qzpreset")));

    // Its folder changed since (the file replaced, a share come back): read again.
    ASSERT_TRUE (folders.userData.getChildFile ("New.qzpreset").replaceWithText ("<Shardex/>"));
    EXPECT_FALSE (corvel::SharedReadThread::isPending (dead));

    // A disk that was only slow: the job goes on on its own thread, which then ends.
    call->release();
    EXPECT_TRUE (pumpMessagesUntil ([jobWentOn] { return jobWentOn->load(); }));
    EXPECT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed (corvel::SharedReadThread::threadName) == 0; }));
}

// The last holder gives up a call under way after a moment: when the call returns, nothing of
// the job runs any more (its owner is gone, and with the process's exit JUCE may be), and its
// thread waits to run a later queue's jobs instead of a new thread.
TEST (SharedReadThread, NothingOfAJobRunsAfterACallGivenUpWhenItsOwnerLetGo)
{
    const ScopedTestFolders folders;
    const auto file = folders.userData.getChildFile ("Slow.qzpreset");
    auto holder = corvel::SharedReadThread::get();
    auto call = std::make_shared<HeldFileCall>();
    auto jobWentOn = std::make_shared<std::atomic<bool>> (false);
    auto callingThread = std::make_shared<std::atomic<pid_t>> (0);

    ASSERT_TRUE (holder->post ([call, jobWentOn, callingThread, path = std::string (file.getFullPathName().toRawUTF8())]
    {
        *callingThread = threadId();
        call->make (path);
        *jobWentOn = true;
    }));

    ASSERT_TRUE (call->waitUntilMade (10000));
    const auto idleBefore = countThreadsNamed ("SharedReadsIdle");
    const auto before = juce::Time::getMillisecondCounterHiRes();
    holder.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 5000.0) << "the last holder waited for the call";

    call->release();
    // Its name changes only once the call has ended: past the point the job would go on.
    EXPECT_TRUE (pumpMessagesUntil ([idleBefore] { return countThreadsNamed ("SharedReadsIdle") == idleBefore + 1; }));
    EXPECT_FALSE (jobWentOn->load());
    EXPECT_FALSE (corvel::SharedReadThread::isPending (file)) << "the call returned";

    auto next = corvel::SharedReadThread::get();
    std::atomic<pid_t> nextThread { 0 };
    std::atomic<int> idleWhileRunning { -1 };
    ASSERT_TRUE (next->post ([&]
    {
        nextThread = threadId();
        idleWhileRunning = countThreadsNamed ("SharedReadsIdle");
    }));

    ASSERT_TRUE (next->waitUntilIdle (10000));
    EXPECT_EQ (idleWhileRunning.load(), idleBefore) << "a thread left waiting ran the job";

    if (idleBefore == 0)
    {
        EXPECT_EQ (nextThread.load(), callingThread->load());
    }
}

// Calls that outlast the bound and return late while the queue's last holder goes at any
// moment: hand-overs, jobs going on beside their queue, the last holder's wait and its give-up
// meet in every order. Every job runs once at most, and none ends without having started.
TEST (SharedReadThread, CallsGivenUpAndReturningWhileTheLastHolderGoesAtAnyMoment)
{
    struct Counts
    {
        std::atomic<int> started { 0 }, ended { 0 };
    };

    juce::Random random (86);
    constexpr int jobsPerRound = 8;

    for (int round = 0; round < 40; ++round)
    {
        auto counts = std::make_shared<Counts>();
        auto queue = corvel::SharedReadThread::makeUnshared ("SoakReads", 3);

        for (int job = 0; job < jobsPerRound; ++job)
        {
            ASSERT_TRUE (queue->post ([counts, callMs = random.nextInt (8)]
            {
                ++counts->started;

                {
                    const corvel::FileCallScope call ("/a file that answers slowly");
                    std::this_thread::sleep_for (std::chrono::milliseconds (callMs));
                }

                ++counts->ended;
            }));
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (random.nextInt (20)));
        queue.reset();

        EXPECT_LE (counts->ended.load(), counts->started.load());
        EXPECT_LE (counts->started.load(), jobsPerRound);
    }
}
