#include "core/SharedReadThread.h"
#include "core/platform/Platform.h"

#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace corvel
{
/** What the holders and the thread share: the thread may run on after the last holder went. */
struct SharedReadThread::Queue
{
    std::mutex lock;
    std::deque<Job> jobs;
    bool running = false;
    std::thread thread;
    // Signalled whenever no job waits or runs.
    juce::WaitableEvent idle { true };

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
                    queue.idle.signal();
                    return;
                }

                job = std::move (queue.jobs.front());
                queue.jobs.pop_front();
            }

            job();
        }
    }
};

std::shared_ptr<SharedReadThread> SharedReadThread::get()
{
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
    queue->idle.signal();
}

SharedReadThread::~SharedReadThread()
{
    // Every holder has gone, and with them the owners of the jobs still queued, which return
    // at once: what is left to wait for is a read under way.
    const auto ended = queue->idle.wait (stopWaitMs);
    std::thread thread;

    {
        const std::lock_guard<std::mutex> guard (queue->lock);
        thread = std::move (queue->thread);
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
    const std::lock_guard<std::mutex> guard (queue->lock);
    queue->jobs.push_back (std::move (job));

    if (queue->running)
        return true;

    queue->running = true;
    queue->idle.reset();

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
        queue->idle.signal();
        return false;
    }

    return true;
}

bool SharedReadThread::waitUntilIdle (int timeoutMs) const
{
    return queue->idle.wait (timeoutMs);
}
}
