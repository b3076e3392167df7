#pragma once

#include "core/presets/PresetReadRules.h"
#include "core/presets/PresetSummaryCache.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace corvel
{
class PresetLists;
class SharedReadThread;

/**
    Reads, on the process's shared read thread (SharedReadThread), the files preset lists
    listed by their names only, and then has the lists drop what the reads found no preset:
    not taken, gone, or no regular file (PresetLists::dropListed). Before that it tidies the
    roots it is given: leftovers of interrupted saves, and summaries of files gone. A file whose
    read the process gave up (SharedReadThread::isPending) is left unread, listed by its name.

    A request reads by the rules and into the cache it carries, which it holds itself, so it
    never reaches a piece or the checker; it reaches the lists only to drop what it found, in one
    short step through a lease, which stop takes back, and which looks at no file: every file is
    looked at before. Requests wait until start: an instance starts its check once it is built,
    so no read is judged against half of its pieces.

    Closing never waits for a read: stop takes the lists back (waiting at most for a drop under
    way, which reads nothing), and the reads of this check that are left end at their next
    file. See SharedReadThread for what the last instance of a process waits for.

    Threads: check, start, stop and the destructor on any thread but the audio thread (a host
    may create the lists on its own); the reads on the shared thread. isBusy, getNumFilesWaiting
    and waitForFilesLeft on any thread.
*/
class PresetListCheck
{
public:
    explicit PresetListCheck (PresetLists& lists);
    ~PresetListCheck();

    struct Request
    {
        std::shared_ptr<const PresetReadRules> rules;
        std::shared_ptr<PresetSummaryCache> cache;
        juce::Array<juce::File> files;
        /** Tidied first, each with the full listing found below it. */
        juce::Array<juce::File> tidiedRoots;
        juce::Array<juce::Array<juce::String>> listedBelowRoots;
    };

    /** Reads the request's files after those of earlier requests, then has the lists drop
        what is no preset. Waits until start. */
    void check (Request request);

    /** Lets the requests go to the shared thread, those made so far and those to come. */
    void start();
    bool hasStarted() const;

    /** True until start, and then while a request has files to read or lists to follow. */
    bool isBusy() const;

    /** The files of the requests made and not yet read. */
    int getNumFilesWaiting() const;

    /** Waits, as a host's first question does, for the check to read the files it has left,
        when it has started: at most maxWaitMs, only when at most maxFiles are left and none of
        them was left unread by an earlier such wait of the process that gave up, and no longer
        once the reads so far show that the rest cannot be read by then. A wait that gives up
        notes the files it leaves unread in their cache (PresetSummaryCache::markWaitRanOut):
        no later wait is for them until they have been read. True when the check is idle: the
        lists then hold what the reads found. Any thread but the audio thread, holding no lock
        the lists are written under (the processor's state lock), whose drop it would wait for. */
    bool waitForFilesLeft (int maxWaitMs, int maxFiles);

    /** How often such a wait looks at how far the reads got. */
    static constexpr int progressLookMs = 50;

    /** Takes the lists back: nothing reaches them afterwards, and no request of it reads
        further than the file under way. Waits for no read. The owner's thread. */
    void stop();

private:
    struct Shared;

    struct Held;

    void post (const std::shared_ptr<SharedReadThread>& reads, const std::shared_ptr<Held>& held);
    static void read (Shared& shared, Held& held);

    const std::shared_ptr<Shared> shared;
    // Held from start until stop, under the shared lock.
    std::shared_ptr<SharedReadThread> thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListCheck)
};
}
