#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace corvel
{
/**
    The one thread on which the process's instances read their files in the background
    ("SharedReads"): jobs of every instance wait in one queue and run one after the other, so
    sixteen instances made at once read a preset library once, not sixteen times side by side.

    A job owns everything it touches (copies, shared pointers), never an instance, and looks
    between its steps whether its owner still wants it (a Lease the owner takes back, say):
    an instance that closes tells its jobs so and never waits for them, whatever a read takes.

    The thread runs while jobs wait, then ends. It is shared by those who hold it (get); when
    the last of them lets go, it waits at most stopWaitMs for a job still under way (a read of a
    disk that answers slowly, or never) and then lets it finish on its own, keeping the
    plug-in's module loaded until the process ends (platform::keepThisModuleLoaded), so that no
    code of the module runs after a host has unloaded it.

    Threads: get, post and letting go on any thread but the audio thread; the jobs on its own.
*/
class SharedReadThread
{
public:
    using Job = std::function<void()>;

    /** The process's, made when no one holds it. */
    static std::shared_ptr<SharedReadThread> get();

    ~SharedReadThread();

    /** Runs the job after every job posted before it. False when no thread could be made:
        the job is then dropped, never run. */
    bool post (Job job);

    /** Waits at most timeoutMs until no job waits or runs; true when none does. For tests and
        tools that need the reads done. */
    bool waitUntilIdle (int timeoutMs) const;

    /** How many jobs the process's read threads were given, and how many of them have ended,
        since the process started: a caller that found the reads slow notes the first and can
        tell when the second has caught up with it. Any thread. */
    static juce::uint64 getJobsPosted() noexcept;
    static juce::uint64 getJobsEnded() noexcept;

    /** What the last holder waits for a job under way: short enough that a host closing the
        last instance never feels it. */
    static constexpr int stopWaitMs = 250;
    static constexpr const char* threadName = "SharedReads";

private:
    struct Queue;

    SharedReadThread();

    const std::shared_ptr<Queue> queue;

    JUCE_DECLARE_NON_COPYABLE (SharedReadThread)
};
}
