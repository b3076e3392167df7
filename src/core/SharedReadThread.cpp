#include "core/SharedReadThread.h"
#include "core/ThreadRules.h"
#include "core/platform/FileCallScope.h"
#include "core/platform/FolderScan.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <pthread.h>

// Everything a thread may touch after a call given up returns is of the standard library and the
// C library: JUCE may be gone by then (the process exiting), and counts its own objects still
// alive at exit as leaks.
namespace corvel
{
namespace
{
    std::int64_t clockNs (clockid_t clock) noexcept
    {
        timespec now {};
        ::clock_gettime (clock, &now);
        return (std::int64_t) now.tv_sec * 1000000000 + (std::int64_t) now.tv_nsec;
    }

    std::int64_t steadyMs() noexcept { return clockNs (CLOCK_MONOTONIC) / 1000000; }

    void nameThisThread (const char* name) noexcept
    {
       #if JUCE_MAC
        ::pthread_setname_np (name);
       #else
        ::pthread_setname_np (::pthread_self(), name);
       #endif
    }

    /** The calls given up and not returned since, by the path they named. The process's, never
        destroyed. */
    struct GivenUpCalls
    {
        struct Calls
        {
            // When the first of them began, on the file system's clock.
            std::int64_t sinceNs = 0;
            std::vector<std::uint64_t> numbers;
        };

        std::mutex lock;
        std::unordered_map<std::string, Calls> byPath;
        std::uint64_t lastNumber = 0;
        std::atomic<size_t> count { 0 };

        std::uint64_t add (const std::string& path, std::int64_t sinceNs)
        {
            const std::lock_guard<std::mutex> guard (lock);
            auto& calls = byPath[path];

            if (calls.numbers.empty())
                calls.sinceNs = sinceNs;

            calls.numbers.push_back (++lastNumber);
            count = byPath.size();
            return lastNumber;
        }

        void returned (const std::string& path, std::uint64_t number)
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (auto found = byPath.find (path); found != byPath.end())
            {
                auto& numbers = found->second.numbers;
                numbers.erase (std::remove (numbers.begin(), numbers.end(), number), numbers.end());

                if (numbers.empty())
                    byPath.erase (found);
            }

            count = byPath.size();
        }

        /** When the path's first call given up began; negative when none is. */
        std::int64_t sinceOf (const std::string& path)
        {
            const std::lock_guard<std::mutex> guard (lock);
            const auto found = byPath.find (path);
            return found != byPath.end() ? found->second.sinceNs : -1;
        }

        /** The path is read again: its calls under way, should they return, change nothing. */
        void forget (const std::string& path)
        {
            const std::lock_guard<std::mutex> guard (lock);
            byPath.erase (path);
            count = byPath.size();
        }
    };

    GivenUpCalls& givenUpCalls()
    {
        static auto* calls = new GivenUpCalls();
        return *calls;
    }

    /** Threads whose call given up returned after their queue was let go: the code that made
        the call may no longer run (see SharedReadThread), so they never go back to it, and wait
        here to run a later queue instead of a new thread. The process's, never destroyed. */
    struct SpareThreads
    {
        std::mutex lock;
        std::condition_variable wake;
        int waiting = 0;
        std::deque<std::function<void()>> runs;

        /** Hands the run to a waiting thread; false, with the run untouched, when none waits. */
        bool offer (std::function<void()>& run)
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (waiting <= (int) runs.size())
                return false;

            runs.push_back (std::move (run));
            wake.notify_one();
            return true;
        }

        [[noreturn]] void serve()
        {
            for (;;)
            {
                nameThisThread ("SharedReadsIdle");
                std::function<void()> run;

                {
                    std::unique_lock<std::mutex> held (lock);
                    ++waiting;
                    wake.wait (held, [this] { return ! runs.empty(); });
                    --waiting;
                    run = std::move (runs.front());
                    runs.pop_front();
                }

                run();
            }
        }
    };

    SpareThreads& spareThreads()
    {
        static auto* spares = new SpareThreads();
        return *spares;
    }

    constexpr std::uint64_t noCall = 0, calling = 1, givenUp = 2, callStateBits = 3;
}

/** A thread running a queue's jobs, and the watch on its calls. */
struct SharedReadThread::Worker final : FileCallScope::Watcher
{
    explicit Worker (Queue& q) : queue (q) {}

    void callBegins (const char* path) noexcept override;
    void callEnded() noexcept override;

    std::uint64_t callState() const noexcept { return call.load() & callStateBits; }

    Queue& queue;
    // The call under way: its number times four, plus its state (noCall, calling, givenUp).
    std::atomic<std::uint64_t> call { 0 };
    std::atomic<std::int64_t> callSinceMs { 0 };
    std::atomic<const char*> callPath { nullptr };

    // Under the queue's lock.
    std::thread thread;  // none on a spare thread, nor once its call was given up
    std::string givenUpPath;
    std::uint64_t givenUpNumber = 0;
};

/** What the holders and the threads share: the threads may run on after the last holder went. */
struct SharedReadThread::Queue : std::enable_shared_from_this<Queue>
{
    Queue (const char* name, int boundMs, int stopMs) : threadName (name), handOverAfterMs (boundMs), stopWaitMs (stopMs) {}

    /** Under the lock: a worker for the jobs that wait; false when no thread could be made. */
    bool startWorker()
    {
        auto worker = std::make_shared<Worker> (*this);
        std::function<void()> runJobs = [queue = shared_from_this(), worker] { run (queue, worker); };

        if (! spareThreads().offer (runJobs))
        {
            try
            {
                worker->thread = std::thread (std::move (runJobs));
            }
            catch (const std::system_error&)
            {
                return false;
            }
        }

        current = worker;
        live.push_back (std::move (worker));
        startWatching();
        return true;
    }

    /** Under the lock. */
    void startWatching()
    {
        if (watching)
            return;

        // An earlier watch that ended: it takes the lock no more.
        if (watch.joinable())
            watch.join();

        try
        {
            watch = std::thread ([queue = shared_from_this()] { watchCalls (*queue); });
            watching = true;
            stopWatching = false;
        }
        catch (const std::system_error&)
        {
            // Its calls go unwatched.
        }
    }

    /** Under the lock: gives up the worker's call, when it is still the one seen. True when it
        did: the worker's thread may then run on unjoined, with the module kept loaded. */
    bool giveUp (Worker& worker, std::uint64_t seen)
    {
        if ((seen & callStateBits) != calling || ! worker.call.compare_exchange_strong (seen, (seen & ~callStateBits) | givenUp))
            return false;

        // The caller's text is alive until the call's end, which waits for this lock.
        const auto* path = worker.callPath.load();

        if (path != nullptr && path[0] == '/')
        {
            worker.givenUpPath = path;
            const auto sinceNs = clockNs (CLOCK_REALTIME) - (steadyMs() - worker.callSinceMs.load()) * 1000000;
            worker.givenUpNumber = givenUpCalls().add (worker.givenUpPath, sinceNs);
        }

        if (worker.thread.joinable())
            worker.thread.detach();

        if (current.get() == &worker)
        {
            // The job stays with its thread; the rest of the queue goes on without it.
            current = nullptr;

            if (! jobs.empty() && ! letGo.load())
                startWorker();

            changed.notify_all();
        }

        return true;
    }

    void callReturnedAfterGivingUp (Worker& worker)
    {
        std::string path;
        std::uint64_t number = 0;
        bool ownerLetGo = false;

        {
            const std::lock_guard<std::mutex> guard (lock);
            path.swap (worker.givenUpPath);
            number = worker.givenUpNumber;
            ownerLetGo = letGo.load();

            if (! ownerLetGo)
            {
                // A disk that was only slow: the job goes on, its calls watched again.
                worker.call = worker.call.load() & ~callStateBits;
                startWatching();
            }
        }

        if (! path.empty())
            givenUpCalls().returned (path, number);

        if (ownerLetGo)
        {
            FileCallScope::watchThisThread (nullptr);
            spareThreads().serve();
        }
    }

    static void run (const std::shared_ptr<Queue>& queue, const std::shared_ptr<Worker>& worker)
    {
        nameThisThread (queue->threadName);
        FileCallScope::watchThisThread (worker.get());

        for (;;)
        {
            Job job;

            {
                const std::lock_guard<std::mutex> guard (queue->lock);

                // A worker whose call was given up ends with the job it had.
                if (queue->current != worker || queue->jobs.empty())
                {
                    if (queue->current == worker)
                        queue->current = nullptr;

                    queue->live.erase (std::find (queue->live.begin(), queue->live.end(), worker));

                    if (worker->thread.joinable())
                        queue->finished.push_back (std::move (worker->thread));

                    queue->changed.notify_all();
                    break;
                }

                job = std::move (queue->jobs.front());
                queue->jobs.pop_front();
            }

            job();
        }

        FileCallScope::watchThisThread (nullptr);
    }

    static void watchCalls (Queue& queue)
    {
        nameThisThread ("ReadsWatch");
        std::unique_lock<std::mutex> held (queue.lock);

        while (! queue.stopWatching)
        {
            const auto now = steadyMs();
            auto wakeAt = now + queue.handOverAfterMs;
            auto anyWatched = false, keepLoaded = false;

            for (size_t i = 0; i < queue.live.size(); ++i)
            {
                // Held: giving up a call may add a worker to the list.
                const auto worker = queue.live[i];
                const auto seen = worker->call.load();

                if ((seen & callStateBits) == givenUp)
                    continue;

                anyWatched = true;

                if ((seen & callStateBits) != calling)
                    continue;

                const auto since = worker->callSinceMs.load();

                if (worker->call.load() != seen)
                    continue;

                if (now - since >= queue.handOverAfterMs)
                    keepLoaded = queue.giveUp (*worker, seen) || keepLoaded;
                else
                    wakeAt = std::min (wakeAt, since + queue.handOverAfterMs);
            }

            if (! anyWatched)
                break;

            if (keepLoaded)
            {
                // Its dynamic loader's lock is not taken under ours.
                held.unlock();
                platform::keepThisModuleLoaded();
                held.lock();
                continue;
            }

            queue.changed.wait_for (held, std::chrono::milliseconds (std::max<std::int64_t> (1, wakeAt - now)));
        }

        queue.watching = false;
    }

    const char* const threadName;
    const int handOverAfterMs, stopWaitMs;

    std::mutex lock;
    // Told when a worker ends or is left to its call, and when a call begins once let go.
    std::condition_variable changed;
    std::deque<Job> jobs;
    // Runs the jobs; null while none does.
    std::shared_ptr<Worker> current;
    // The current worker and those left with their job after a call given up.
    std::vector<std::shared_ptr<Worker>> live;
    // Threads of workers that ended, to be joined.
    std::vector<std::thread> finished;
    std::thread watch;
    bool watching = false, stopWatching = false;
    std::atomic<bool> letGo { false };
};

void SharedReadThread::Worker::callBegins (const char* path) noexcept
{
    callPath = path;
    callSinceMs = steadyMs();
    call = (((call.load() >> 2) + 1) << 2) | calling;

    // The last holder waits for a job to end or to reach a call it can give up.
    if (queue.letGo.load())
    {
        const std::lock_guard<std::mutex> guard (queue.lock);
        queue.changed.notify_all();
    }
}

void SharedReadThread::Worker::callEnded() noexcept
{
    // Only this thread moves a call out of calling, but when it is given up.
    auto seen = call.load();

    if ((seen & callStateBits) == calling && call.compare_exchange_strong (seen, seen & ~callStateBits))
        return;

    queue.callReturnedAfterGivingUp (*this);
}

//==============================================================================
std::shared_ptr<SharedReadThread> SharedReadThread::get()
{
    jassert (! threadrules::isAudioThread());

    // Never destroyed: an instance may let go of the thread while the process exits.
    static auto* lock = new std::mutex();
    static auto* current = new std::weak_ptr<SharedReadThread>();

    const std::lock_guard<std::mutex> guard (*lock);

    if (auto held = current->lock())
        return held;

    std::shared_ptr<SharedReadThread> made (new SharedReadThread (std::make_shared<Queue> (threadName, readBoundMs, stopWaitMs)));
    *current = made;
    return made;
}

std::shared_ptr<SharedReadThread> SharedReadThread::makeUnshared (const char* name, int handOverAfterMs, int lastHolderWaitMs)
{
    jassert (! threadrules::isAudioThread());
    return std::shared_ptr<SharedReadThread> (new SharedReadThread (std::make_shared<Queue> (name, handOverAfterMs, lastHolderWaitMs)));
}

SharedReadThread::SharedReadThread (std::shared_ptr<Queue> q) : queue (std::move (q))
{
}

SharedReadThread::~SharedReadThread()
{
    jassert (! threadrules::isAudioThread());

    std::deque<Job> withdrawn;

    {
        const std::lock_guard<std::mutex> guard (queue->lock);
        queue->letGo = true;
        withdrawn.swap (queue->jobs);
    }

    // Every holder has gone, and with them the owners of the jobs still queued: nothing they
    // would do is wanted. Freed here, on the owner's thread.
    withdrawn.clear();

    std::vector<std::thread> joined;
    auto keepLoaded = false;

    {
        // What is left to wait for is a job under way: its owner told it to stop, so it ends
        // at its next step, unless it is in a call. A call that has taken callWaitAtStopMs is
        // given up (the job runs no further once it returns); a job still at work without a
        // call after stopWaitMs is let go as it is.
        std::unique_lock<std::mutex> held (queue->lock);
        const auto started = steadyMs();

        for (;;)
        {
            const auto now = steadyMs();
            const auto waitedEnough = now - started >= queue->stopWaitMs;
            auto wakeAt = started + queue->stopWaitMs;

            for (size_t i = 0; i < queue->live.size(); ++i)
            {
                auto& worker = *queue->live[i];
                const auto seen = worker.call.load();
                const auto since = worker.callSinceMs.load();

                if ((seen & callStateBits) != calling)
                    continue;

                if (waitedEnough || now - since >= callWaitAtStopMs)
                    keepLoaded = queue->giveUp (worker, seen) || keepLoaded;
                else
                    wakeAt = std::min (wakeAt, since + callWaitAtStopMs);
            }

            const auto busy = std::any_of (queue->live.begin(), queue->live.end(),
                                           [] (const std::shared_ptr<Worker>& worker) { return worker->callState() != givenUp; });

            if (! busy || waitedEnough)
                break;

            queue->changed.wait_for (held, std::chrono::milliseconds (std::max<std::int64_t> (1, wakeAt - now)));
        }

        queue->stopWatching = true;
        queue->changed.notify_all();

        if (queue->watch.joinable())
            joined.push_back (std::move (queue->watch));

        for (auto& thread : queue->finished)
            joined.push_back (std::move (thread));

        queue->finished.clear();

        for (auto& worker : queue->live)
        {
            if (worker->thread.joinable())
            {
                worker->thread.detach();
                keepLoaded = true;
            }
        }
    }

    for (auto& thread : joined)
        thread.join();

    // A thread left running runs on in this module's code, possibly after the host unloads the
    // plug-in; what it touches it holds itself.
    if (keepLoaded)
        platform::keepThisModuleLoaded();
}

bool SharedReadThread::post (Job job)
{
    jassert (! threadrules::isAudioThread());

    const std::lock_guard<std::mutex> guard (queue->lock);
    queue->jobs.push_back (std::move (job));

    if (queue->current != nullptr)
        return true;

    // Runs before found the queue empty under this lock and have returned, or are about to.
    for (auto& thread : queue->finished)
        thread.join();

    queue->finished.clear();

    if (queue->startWorker())
        return true;

    queue->jobs.pop_back();
    return false;
}

bool SharedReadThread::waitUntilIdle (int timeoutMs) const
{
    std::unique_lock<std::mutex> held (queue->lock);
    return queue->changed.wait_for (held, std::chrono::milliseconds (timeoutMs),
                                    [this] { return queue->current == nullptr && queue->jobs.empty(); });
}

bool SharedReadThread::isPending (const juce::File& file)
{
    jassert (! threadrules::isAudioThread());

    auto& calls = givenUpCalls();

    if (calls.count.load() == 0)
        return false;

    const std::string path (file.getFullPathName().toRawUTF8());
    const auto slash = path.rfind ('/');

    if (slash == std::string::npos)
        return false;

    const auto folder = slash == 0 ? std::string ("/") : path.substr (0, slash);

    // A folder that did not answer a look: nothing in it is looked at again.
    if (calls.sinceOf (folder) >= 0)
        return true;

    const auto since = calls.sinceOf (path);

    if (since < 0)
        return false;

    // Read again once its folder changed: the file may have been replaced, the share come back.
    folderscan::FolderStamp stamp;

    if (folderscan::FolderStamp::take (folder, stamp) && std::max (stamp.modifiedNs, stamp.changedNs) > since)
    {
        calls.forget (path);
        return false;
    }

    return true;
}
}
