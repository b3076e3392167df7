#pragma once

#include "core/presets/PresetSummaryCache.h"

#include <memory>

namespace corvel
{
class PresetFileChecker;
class PresetReadRules;

/**
    What a worker reads presets' summaries by, and the summaries it keeps them in: held by the
    worker itself, which may run on after its owner has gone (a read of a disk that does not
    answer), so that it never reaches the checker. Made on any thread but the audio thread;
    read through on the worker's.
*/
struct PresetSummaryReading
{
    explicit PresetSummaryReading (const PresetFileChecker& source);

    /** The file's summary, kept or read now (see PresetSummaryCache::get). */
    PresetSummary get (const juce::File& file) const;
    /** As get, for a file a folder walk just found: the walk's look at it stands for the
        cache's own. */
    PresetSummary get (const folderscan::Entry& walked) const;

    std::shared_ptr<const PresetReadRules> rules;
    std::shared_ptr<PresetSummaryCache> summaries;
};
}
