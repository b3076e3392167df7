#pragma once

#include "core/presets/PresetSummaryCache.h"

#include <functional>
#include <memory>

namespace corvel
{
class PresetFileChecker;

/**
    Presets' summaries (author, description) read on a thread of its own, as the lists read
    them and kept until the file changes, and handed to the message thread: what a panel or a
    tooltip shows of a preset without asking the disk on the interface thread. The thread may
    run on after this object has gone (a read of a disk that does not answer): it owns what it
    reads by. Message thread only.
*/
class PresetSummaryReads
{
public:
    /** A summary read for a file asked for, on the message thread. */
    using Read = std::function<void (const juce::File& file, const PresetSummary& summary)>;

    /** The checker must outlive this object. */
    PresetSummaryReads (const char* threadName, const PresetFileChecker& checker, Read whenRead);
    ~PresetSummaryReads();

    /** Reads the file's summary; one asked for again while it waits is read once. */
    void request (const juce::File& file);

    /** True from a request until its answer came. */
    bool isBusy() const;

private:
    struct Thread;
    std::unique_ptr<Thread> thread;

    JUCE_DECLARE_NON_COPYABLE (PresetSummaryReads)
};
}
