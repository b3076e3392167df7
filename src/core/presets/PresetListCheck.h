#pragma once

#include "core/Lease.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <thread>

namespace corvel
{
class PresetFileChecker;
class PresetLists;

/**
    Reads, on a thread of its own ("PresetListCheck"), the files preset lists listed by their
    names only, through the checker's kept summaries, and then has the lists drop what the
    reads found no preset: not taken, gone, or no regular file
    (PresetLists::dropListedNonPresets). Before that it tidies the roots it is given:
    leftovers of interrupted saves, and summaries of files gone.

    The thread runs from a request until nothing is left to read, then ends. It reaches the
    lists and the checker one file at a time through a lease, which the destructor takes back;
    the walks and the reads look at that request between entries, so the destructor waits for
    one entry and the thread's end, and no thread of it outlives its owner.

    Threads: check and the destructor on any thread but the audio thread (a host may create
    the lists on its own); the reads on the check's own.
*/
class PresetListCheck
{
public:
    /** The checker must outlive the lease, which stop takes back. */
    PresetListCheck (PresetLists& lists, const PresetFileChecker& checker);
    ~PresetListCheck();

    /** Reads the files (after the roots' tidying, each with the full listing found below it)
        and then has the lists drop what is no preset. Files already waiting stay waiting. */
    void check (const juce::Array<juce::File>& files, const juce::Array<juce::File>& tidiedRoots = {},
                const juce::Array<juce::StringArray>& listedBelowRoots = {});

    /** True from a request until its files were read and the lists followed. Any thread. */
    bool isBusy() const;

    /** Returns once no request is left (at once when none is): the lists then hold what the
        reads found. Any thread but the audio thread, holding no lock the lists are written
        under (the processor's state lock). */
    void waitUntilIdle() const;

    /** Takes the lists back (waiting for the one entry being walked or file being read) and
        waits for the thread to end. Nothing is checked afterwards. The owner's thread. */
    void stop();

    static constexpr const char* threadName = "PresetListCheck";

private:
    struct Shared;

    static void run (Shared&);

    const std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListCheck)
};
}
