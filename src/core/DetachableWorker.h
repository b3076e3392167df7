#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <thread>

namespace corvel
{
/**
    Runs one job on a thread of its own that is never killed.

    JUCE's stopThread kills a thread that does not stop in time, which aborts the process when
    the thread is inside a read that blocks (a network or FUSE folder). Here stopping asks the
    job to stop, waits a little, and then lets go: a job still running finishes on its own,
    and nobody hears of it. So the job must own everything it touches (copies, shared
    pointers), never its owner. A job that was let go may outlive the plug-in's instances, so
    the plug-in's module then stays loaded until the process ends; a job that returned is
    joined, so none of its code runs on once stop or onDone have come.

    start, stop and the destructor: message thread (or a thread holding the message manager's
    lock). The job runs on the worker; onDone on the message thread.
*/
class DetachableWorker : private juce::AsyncUpdater
{
public:
    /** Tells the job whether it was asked to stop; any thread. */
    using ShouldStop = std::function<bool()>;
    using Job = std::function<void (const ShouldStop&)>;

    /** threadName: at most 15 bytes, all Linux keeps of a thread's name (a longer one is
        dropped whole, and the thread shows only the program's name in a debugger). */
    explicit DetachableWorker (juce::String threadName);

    /** Stops the job, waiting at most defaultWaitMs. */
    ~DetachableWorker() override;

    /** Runs the job; onDone follows on the message thread once it has returned, unless the
        worker was stopped before. A job started earlier is stopped first. False when no
        thread could be made (nothing runs then). */
    bool start (Job job, std::function<void()> onDone);

    /** Asks the job to stop and waits at most waitMs for it to return; then forgets it (onDone
        is not called). True when it had returned. */
    bool stop (int waitMs = defaultWaitMs);

    /** From start until the job has returned and onDone ran, or until stop. */
    bool isRunning() const noexcept { return shared != nullptr; }

    /** Long enough for a job that checks between small steps, short enough that closing a
        window never feels it. */
    static constexpr int defaultWaitMs = 250;

private:
    struct Shared;

    void handleAsyncUpdate() override;

    const juce::String threadName;
    std::thread thread;
    std::shared_ptr<Shared> shared;
    std::function<void()> onDone;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetachableWorker)
};
}
