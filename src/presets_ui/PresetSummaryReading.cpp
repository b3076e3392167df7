/*
 * Holds the checker's read rules and its roots' summary cache, and answers each get from the
 * cache, which calls the rules' readSummary when it has to read the file.
 */
#include "presets_ui/PresetSummaryReading.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetReadRules.h"
#include "core/presets/PresetSummaries.h"

namespace corvel
{
// rules is declared before summaries, so it is already set when *rules is passed to cacheFor.
PresetSummaryReading::PresetSummaryReading (const PresetFileChecker& source)
    : rules (source.getRules()), summaries (presetsummaries::cacheFor (source.getRoots(), *rules))
{
}

PresetSummary PresetSummaryReading::get (const juce::File& file) const
{
    return summaries->get (file, [&read = *rules] (const juce::File& f) { return read.readSummary (f); });
}

PresetSummary PresetSummaryReading::get (const folderscan::Entry& walked) const
{
    return summaries->get (walked, [&read = *rules] (const juce::File& f) { return read.readSummary (f); });
}
}
