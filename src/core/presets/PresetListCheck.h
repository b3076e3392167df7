#pragma once

#include "core/Lease.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <thread>

namespace corvel
{
class PresetFileManager;

/**
    Reads, on a thread of its own ("PresetListCheck"), the files a preset file manager listed
    by their names only, through the manager's kept summaries, and then has the manager drop
    from its lists what is no preset (PresetFileManager::dropListedNonPresets). Before that it
    tidies the roots it is given: leftovers of interrupted saves, and summaries of files gone.

    The thread runs from a request until nothing is left to read, then ends. It reaches the
    manager one file at a time through a lease, which the destructor takes back; a read that
    blocks past the destructor's wait is let go, finishes on its own and reaches nothing.

    Threads: check and the destructor on any thread but the audio thread (a host may create
    the manager on its own); the reads on the check's own.
*/
class PresetListCheck
{
public:
    explicit PresetListCheck (PresetFileManager& manager);
    ~PresetListCheck();

    /** Reads the files (after the roots' tidying, each with the full listing found below it)
        and then has the manager drop what is no preset. Files already waiting stay waiting. */
    void check (const juce::Array<juce::File>& files, const juce::Array<juce::File>& tidiedRoots = {},
                const juce::Array<juce::StringArray>& listedBelowRoots = {});

    /** True from a request until its files were read and the lists followed. Any thread. */
    bool isBusy() const;

    /** Returns once no request is left (at once when none is): the lists then hold what the
        reads found. Any thread but the audio thread, holding no lock the lists are written
        under (the processor's state lock). */
    void waitUntilIdle() const;

    /** Takes the manager back (waiting for the one file being read) and waits at most
        stopTimeoutMs for the thread to end; a thread still reading then is let go. Nothing is
        checked afterwards. The owner's thread. */
    void stop();

    static constexpr const char* threadName = "PresetListCheck";
    static constexpr int stopTimeoutMs = 250;

private:
    struct Shared;

    static void run (Shared&);

    const std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListCheck)
};
}
