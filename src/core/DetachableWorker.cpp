#include "core/DetachableWorker.h"
#include "core/platform/Platform.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace corvel
{
/** What the worker and its owner share: the owner may go while the worker runs on. */
struct DetachableWorker::Shared
{
    std::atomic<bool> stopRequested { false };
    juce::WaitableEvent finished { true };

    // The owner to tell when the job has returned; cleared (under the lock) when the owner
    // lets go, so the worker never reaches an owner that is gone.
    juce::CriticalSection ownerLock;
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

            const juce::ScopedLock sl (state->ownerLock);
            state->finished.signal();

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
    const auto ended = shared->finished.wait (juce::jmax (0, waitMs));

    {
        const juce::ScopedLock sl (shared->ownerLock);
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
    if (shared == nullptr || ! shared->finished.wait (0))
        return;

    shared = nullptr;
    thread.join();

    if (auto done = std::exchange (onDone, nullptr))
        done();
}
}
