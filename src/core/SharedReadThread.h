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
    It reads and looks through our file calls (safefiles, folderscan, FileCallScope), and what
    it holds across one is best of plain types: a call that returns after its owner let go
    never returns to the job, whose objects then live until the process ends (JUCE reports
    its own counted ones, a StringArray, an XmlElement, a MemoryBlock, as leaks at exit).

    The thread's file calls are watched (FileCallScope): a call that has not returned within
    readBoundMs (a share that went away) is given up. Its file, or folder, is then pending (see
    isPending) and the queue's later jobs go on on a new thread, while the job that made the call
    stays with its thread, and goes on when the call returns (a disk that was only slow) or never.
    So a file that never answers holds one thread for the process's life, and nothing else.

    The thread runs while jobs wait, then ends. It is shared by those who hold it (get); when
    the last of them lets go, it waits for a job under way to end, and gives up a call of it
    that has taken callWaitAtStopMs: once that call returns, the job runs no further (nothing of
    JUCE or of the module is touched after the process may have begun to exit), and its thread
    serves a later queue instead of a new thread. A job still at work after stopWaitMs without
    a call is let go as it is. A thread left so keeps the plug-in's module loaded until the
    process ends (platform::keepThisModuleLoaded), so that no code of the module runs after a
    host has unloaded it.

    Threads: get, makeUnshared, post and letting go on any thread but the audio thread; the jobs
    on the queue's threads.
*/
class SharedReadThread
{
public:
    using Job = std::function<void()>;

    /** The process's, made when no one holds it. */
    static std::shared_ptr<SharedReadThread> get();

    /** A queue of its own, with the same rules, on threads named threadName (a literal): its
        jobs never wait behind the process's shared reads, one whose call does not return within
        handOverAfterMs leaves the rest of the queue to a new thread, and when it is let go it
        waits lastHolderWaitMs for a job under way that makes no call. For reads someone waits for, such as a
        preset's load: each job one read and what follows from it, posted by the one owner that
        holds the queue; a later job never waits more than handOverAfterMs for one stuck before
        it. */
    static std::shared_ptr<SharedReadThread> makeUnshared (const char* threadName, int handOverAfterMs = readBoundMs,
                                                           int lastHolderWaitMs = stopWaitMs);

    ~SharedReadThread();

    /** Runs the job after every job posted before it (on another thread than they once one of
        them was given up). False when no thread could be made: the job is then dropped, never
        run. */
    bool post (Job job);

    /** Waits at most timeoutMs until no job waits or runs, but those left with a call given
        up; true when none does. For tests and tools that need the reads done. */
    bool waitUntilIdle (int timeoutMs) const;

    /** True for a file the process gave up reading (its call, or one on its folder, did not
        return within the bound) whose call has not returned since, unless its folder changed
        since: a reader leaves it unread, listed by its name, so that a file that never answers
        holds one thread only. Nothing looked at while no read was given up; else at most a
        look at the file's folder. Any thread but the audio thread, holding no lock a host waits
        for. */
    static bool isPending (const juce::File& file);

    /** What the last holder waits for a job under way that makes no file call: short enough
        that a host closing the last instance never feels it. */
    static constexpr int stopWaitMs = 250;
    /** What it waits for a file call under way before it gives it up: a local disk answers
        within it, a slow or lost share does not, and a host's close does not wait for those. */
    static constexpr int callWaitAtStopMs = 20;
    /** How long a file call of the shared queue may take before it is given up. */
    static constexpr int readBoundMs = 500;
    static constexpr const char* threadName = "SharedReads";

private:
    struct Queue;
    struct Worker;

    explicit SharedReadThread (std::shared_ptr<Queue>);

    const std::shared_ptr<Queue> queue;

    JUCE_DECLARE_NON_COPYABLE (SharedReadThread)
};
}
