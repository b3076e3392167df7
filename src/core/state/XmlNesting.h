#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    True when no element of the XML text lies deeper than maxDepth elements. JUCE's parser
    reads each level of elements one call deeper, so text from outside (a host's saved state,
    a preset someone sent) nested deep enough would overflow the stack of whoever parses it.
    A cheap scan of the text, before parsing; quoted attribute values, comments, CDATA and
    processing instructions do not count as elements.
*/
bool isNestedNoDeeperThan (const juce::String& xmlText, int maxDepth);

/** Deeper than any state or preset of ours (they are four levels deep). */
constexpr int maxXmlDepth = 64;
}
