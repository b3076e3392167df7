/*
 * Runs JuceXmlWalk with the depth limit and no visitor, so every verdict but withinLimit gives
 * false.
 */
#include "core/state/XmlNesting.h"
#include "core/state/JuceXmlWalk.h"

namespace corvel
{
bool isNestedNoDeeperThan (const juce::String& xmlText, int maxDepth)
{
    return JuceXmlWalk::walk (xmlText.toRawUTF8(), maxDepth) == JuceXmlWalk::Verdict::withinLimit;
}
}
