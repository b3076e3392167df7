#pragma once

#include "core/splint/SplintImport.h"

#include <vector>

namespace corvel
{
class PluginProcessor;

/** The offer to import the user's Splint presets, made when an editor opens, and its texts. */
namespace splintoffer
{
/** Settings key: an integer, not 0 when the user asked never to be offered the import again. */
inline constexpr const char* dontImportKey = "DontImportSplintPreset";

/** Settings key: the Splint presets that imports could not convert, each with its path below
    the Splint folder and its modification time then. Such a preset is offered again only once
    it has changed. */
inline constexpr const char* failedImportsKey = "SplintImportFailures";

/** At most this many failures are remembered (the most recent ones). */
inline constexpr int maxRememberedFailures = 1000;

/** The failures remembered in the settings. Message thread. */
std::vector<SplintFailure> readRememberedFailures (PluginProcessor& processor);

/** Remembers the failures of an import (replacing what was known of those presets) and
    forgets the presets it converted and those that are gone. Message thread. */
void rememberImport (PluginProcessor& processor, const SplintImportResult& result);

/** The Splint presets to offer: those without counterpart (see SplintImport::findCandidates)
    that are not a remembered failure unchanged since. Walks both folders: any thread. */
juce::Array<juce::File> findOfferedPresets (const SplintImport& import, const std::vector<SplintFailure>& remembered);

/** True when the user asked never to be offered the import again. Message thread. */
bool isDeclinedForGood (PluginProcessor& processor);

/** True when the offer is to be shown: the user did not decline it for good and some Splint
    preset is to be offered (see findOfferedPresets); candidates receives them. Splint's preset
    folder is created when missing, whatever the answer. Walks the folders on the calling
    thread: the editor does this on a worker. Message thread. */
bool shouldOfferSplintImport (PluginProcessor& processor, juce::Array<juce::File>& candidates);

/** Stores the answer, whichever button was clicked: "1" when "Don't ask me again" was ticked,
    else "0", which offers the import again next time while candidates remain. */
void storeAnswer (PluginProcessor& processor, bool dontAskAgain);

/** The question, in the interface language. */
juce::String getQuestion();

/** The tick box's text, in the interface language. */
juce::String getDontAskAgainText();

/** At most this many failed presets are named in the message about failures. */
inline constexpr int maxNamedFailures = 5;

/** What to tell the user when some presets could not be imported, in the interface language:
    how many and where the Splint presets are, then the first few of them by their path below
    the Splint folder, one per line, and how many more there are. Empty when none failed. */
juce::String describeFailures (const SplintImportResult& result);
}
}
