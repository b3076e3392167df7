#include "core/splint/SplintImportOffer.h"
#include "core/PluginProcessor.h"

namespace corvel::splintoffer
{
bool shouldOfferSplintImport (PluginProcessor& processor, juce::Array<juce::File>& candidates)
{
    // Made first: the folder exists from the first editor on, offered or not.
    const auto import = SplintImport::forProcessor (processor);
    candidates.clearQuick();

    if (processor.getSettings()->getValue (dontImportKey, "0").getIntValue() != 0)
        return false;

    candidates = import.findCandidates();
    return ! candidates.isEmpty();
}

void storeAnswer (PluginProcessor& processor, bool dontAskAgain)
{
    processor.getSettings()->setValue (dontImportKey, dontAskAgain ? "1" : "0");
}

juce::String getQuestion()
{
    return TRANS ("Do you want to import your %plugin% presets").replace ("%plugin%", SplintImport::productName) + " ?";
}

juce::String getDontAskAgainText()
{
    return TRANS ("Don't ask me again") + ".";
}

juce::String describeFailures (const SplintImportResult& result)
{
    if (result.failed == 0)
        return {};

    return TRANS ("%count% of your %plugin% presets could not be imported. They are in %folder%")
        .replace ("%count%", juce::String (result.failed))
        .replace ("%plugin%", SplintImport::productName)
        .replace ("%folder%", result.splintFolder.getFullPathName());
}
}
