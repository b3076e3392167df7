/*
 * Translates a destination path one step at a time through the numbered-text translation and
 * rejoins the steps with the separator.
 */
#include "modulation_ui/DestinationNameTranslation.h"
#include "core/NumberedTextTranslation.h"

namespace qz
{
juce::String DestinationNameTranslation::translate (const juce::String& name)
{
    const juce::String step (separator);
    juce::String shown, rest = name;

    // Each pass translates the text before the next separator and drops both from rest: "A > B >
    // C" yields translate("A") > translate("B") > here, and the last step is added below.
    for (int at; (at = rest.indexOf (step)) >= 0; rest = rest.substring (at + step.length()))
        shown << corvel::NumberedTextTranslation::translate (rest.substring (0, at)) << step;

    return shown + corvel::NumberedTextTranslation::translate (rest);
}

juce::StringArray DestinationNameTranslation::translate (const juce::StringArray& names)
{
    juce::StringArray shown;
    shown.ensureStorageAllocated (names.size());

    for (auto& name : names)
        shown.add (translate (name));

    return shown;
}
}
