#include "core/SharedReadThread.h"
#include "core/platform/Platform.h"
#include "core/ThreadRules.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace corvel
{
/** What the holders and the thread share: the thread may run on after the last holder went. */
namespace
{
    // The process's, whichever thread ran the jobs.
    std::atomic<juce::uint64> jobsPosted { 0 }, jobsEnded { 0 };
}

struct SharedReadThread::Queue
{
    std::mutex lock;
    std::deque<Job> jobs;
    bool running = false;
    std::thread thread;
    // Told whenever running ends. Of the standard library, as all a job let go may hold at exit
    // (JUCE counts its own objects still alive then as leaks).
    std::condition_variable runEnded;

    bool waitUntilIdle (int timeoutMs)
    {
        std::unique_lock<std::mutex> held (lock);
        return runEnded.wait_for (held, std::chrono::milliseconds (timeoutMs), [this] { return ! running; });
    }

    static void run (Queue& queue)
    {
        juce::Thread::setCurrentThreadName (threadName);

        for (;;)
        {
            Job job;

            {
                const std::lock_guard<std::mutex> guard (queue.lock);

                if (queue.jobs.empty())
                {
                    queue.running = false;
                    queue.runEnded.notify_all();
                    return;
                }

                job = std::move (queue.jobs.front());
                queue.jobs.pop_front();
            }

            job();
            ++jobsEnded;
        }
    }
};

std::shared_ptr<SharedReadThread> SharedReadThread::get()
{
    jassert (! threadrules::isAudioThread());

    // Never destroyed: an instance may let go of the thread while the process exits.
    static auto* lock = new std::mutex();
    static auto* current = new std::weak_ptr<SharedReadThread>();

    const std::lock_guard<std::mutex> guard (*lock);

    if (auto held = current->lock())
        return held;

    std::shared_ptr<SharedReadThread> made (new SharedReadThread());
    *current = made;
    return made;
}

SharedReadThread::SharedReadThread() : queue (std::make_shared<Queue>())
{
}

SharedReadThread::~SharedReadThread()
{
    jassert (! threadrules::isAudioThread());

    // Every holder has gone, and with them the owners of the jobs still queued, which return
    // at once: what is left to wait for is a read under way.
    const auto ended = queue->waitUntilIdle (stopWaitMs);
    std::thread thread;
    std::deque<Job> withdrawn;

    {
        const std::lock_guard<std::mutex> guard (queue->lock);
        thread = std::move (queue->thread);
        // Their owners have gone: nothing they would do is wanted. They count as ended, so a
        // caller waiting for the count to catch up is not kept waiting by jobs never to run.
        withdrawn.swap (queue->jobs);
        jobsEnded += withdrawn.size();
    }

    if (! thread.joinable())
        return;

    if (ended)
    {
        // It found the queue empty and is returning: nothing of it is left to wait for.
        thread.join();
        return;
    }

    // It runs on in this module's code, possibly after the host unloads the plug-in; what it
    // touches it holds itself.
    platform::keepThisModuleLoaded();
    thread.detach();
}

bool SharedReadThread::post (Job job)
{
    jassert (! threadrules::isAudioThread());

    const std::lock_guard<std::mutex> guard (queue->lock);
    queue->jobs.push_back (std::move (job));

    if (queue->running)
    {
        ++jobsPosted;
        return true;
    }

    queue->running = true;

    // The run before found the queue empty under this lock and has returned, or is about to.
    if (queue->thread.joinable())
        queue->thread.join();

    try
    {
        queue->thread = std::thread ([state = queue] { Queue::run (*state); });
    }
    catch (const std::system_error&)
    {
        queue->jobs.pop_back();
        queue->running = false;
        queue->runEnded.notify_all();
        return false;
    }

    ++jobsPosted;
    return true;
}

juce::uint64 SharedReadThread::getJobsPosted() noexcept
{
    return jobsPosted.load();
}

juce::uint64 SharedReadThread::getJobsEnded() noexcept
{
    return jobsEnded.load();
}

bool SharedReadThread::waitUntilIdle (int timeoutMs) const
{
    return queue->waitUntilIdle (timeoutMs);
}
}
