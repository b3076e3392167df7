#include "core/DetachableWorker.h"
#include "core/platform/Platform.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace corvel
{
/** What the worker and its owner share: the owner may go while the worker runs on, so it is
    of the standard library (JUCE counts its own objects still alive at exit as leaks). */
struct DetachableWorker::Shared
{
    std::atomic<bool> stopRequested { false };

    /** Waits at most that long for the job to have returned; true when it has. */
    bool waitUntilFinished (int waitMs)
    {
        std::unique_lock<std::mutex> held (finishLock);
        return finishedChanged.wait_for (held, std::chrono::milliseconds (waitMs), [this] { return finished; });
    }

    void markFinished()
    {
        const std::lock_guard<std::mutex> held (finishLock);
        finished = true;
        finishedChanged.notify_all();
    }

    std::mutex finishLock;
    std::condition_variable finishedChanged;
    bool finished = false;

    // The owner to tell when the job has returned; cleared (under the lock) when the owner
    // lets go, so the worker never reaches an owner that is gone.
    std::mutex ownerLock;
    juce::AsyncUpdater* owner = nullptr;
};

DetachableWorker::DetachableWorker (juce::String name) : threadName (std::move (name))
{
    jassert (threadName.getNumBytesAsUTF8() <= 15);
}

DetachableWorker::~DetachableWorker()
{
    stop();
}

bool DetachableWorker::start (Job job, std::function<void()> whenDone)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    stop();

    auto state = std::make_shared<Shared>();
    state->owner = this;

    try
    {
        thread = std::thread ([state, job = std::move (job), name = threadName]
        {
            juce::Thread::setCurrentThreadName (name);
            job ([state] { return state->stopRequested.load(); });

            const std::lock_guard<std::mutex> held (state->ownerLock);
            state->markFinished();

            if (state->owner != nullptr)
                state->owner->triggerAsyncUpdate();
        });
    }
    catch (const std::system_error&)
    {
        return false;
    }

    shared = std::move (state);
    onDone = std::move (whenDone);
    return true;
}

bool DetachableWorker::stop (int waitMs)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (shared == nullptr)
        return true;

    shared->stopRequested = true;
    const auto ended = shared->waitUntilFinished (juce::jmax (0, waitMs));

    {
        const std::lock_guard<std::mutex> held (shared->ownerLock);
        shared->owner = nullptr;
    }

    cancelPendingUpdate();
    shared = nullptr;
    onDone = nullptr;

    if (ended)
    {
        // Its last steps (letting go of the lock and of what the job held) take no time.
        thread.join();
    }
    else
    {
        // It runs on in this module's code, possibly after the host unloaded the plug-in.
        platform::keepThisModuleLoaded();
        thread.detach();
    }

    return ended;
}

void DetachableWorker::handleAsyncUpdate()
{
    if (shared == nullptr || ! shared->waitUntilFinished (0))
        return;

    shared = nullptr;
    thread.join();

    if (auto done = std::exchange (onDone, nullptr))
        done();
}
}
