#pragma once

#include "core/splint/SplintImport.h"

namespace corvel
{
class PluginProcessor;

/** The offer to import the user's Splint presets, made when an editor opens, and its texts. */
namespace splintoffer
{
/** Settings key: an integer, not 0 when the user asked never to be offered the import again. */
inline constexpr const char* dontImportKey = "DontImportSplintPreset";

/** True when the offer is to be shown: the user did not decline it for good and some Splint
    preset has no counterpart yet (see SplintImport::findCandidates); candidates receives
    them. Splint's preset folder is created when missing, whatever the answer. Message
    thread. */
bool shouldOfferSplintImport (PluginProcessor& processor, juce::Array<juce::File>& candidates);

/** Stores the answer, whichever button was clicked: "1" when "Don't ask me again" was ticked,
    else "0", which offers the import again next time while candidates remain. */
void storeAnswer (PluginProcessor& processor, bool dontAskAgain);

/** The question, in the interface language. */
juce::String getQuestion();

/** The tick box's text, in the interface language. */
juce::String getDontAskAgainText();

/** What to tell the user when some presets could not be imported, in the interface language:
    how many, and where the Splint presets are. Empty when none failed. */
juce::String describeFailures (const SplintImportResult& result);
}
}
