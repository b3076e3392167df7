/*
 * Runs summary reads on a ListingThread reached through the Thread struct. request queues a file,
 * the thread reads it with a PresetSummaryReading of its own, and each answer goes to the caller's
 * callback.
 */
#include "presets_ui/PresetSummaryReads.h"
#include "presets_ui/ListingThread.h"
#include "presets_ui/PresetSummaryReading.h"

namespace corvel
{
struct PresetSummaryReads::Thread
{
    // The reading is captured by value, so the listing holds the rules and the cache itself rather
    // than the checker. The stop check and the results so far are ignored, since a summary is one
    // read.
    Thread (const char* name, const PresetFileChecker& checker, Read whenRead)
        : listing (name,
                   [whenRead = std::move (whenRead)] (const juce::File& file, const PresetSummary& summary) { whenRead (file, summary); },
                   [reading = PresetSummaryReading (checker)] (const juce::File& file, const std::function<bool()>&,
                                                                const ListingThread<PresetSummary>::SoFar&)
                   { return reading.get (file); })
    {
    }

    ListingThread<PresetSummary> listing;
};

PresetSummaryReads::PresetSummaryReads (const char* threadName, const PresetFileChecker& checker, Read whenRead)
    : thread (std::make_unique<Thread> (threadName, checker, std::move (whenRead)))
{
}

PresetSummaryReads::~PresetSummaryReads() = default;

void PresetSummaryReads::request (const juce::File& file)
{
    thread->listing.request (file);
}

bool PresetSummaryReads::isBusy() const
{
    return thread->listing.isBusy();
}
}
