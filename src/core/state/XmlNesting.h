#pragma once

#include <juce_core/juce_core.h>

namespace corvel
{
/**
    True when the scan proves that JUCE's parser reads no element of the XML text deeper than
    maxDepth elements. JUCE's parser reads each level of elements one call deeper (and an
    element's destructor frees each level one call deeper), so text from outside (a host's
    saved state, a preset someone sent) nested deep enough would overflow the stack of whoever
    parses it.

    One pass over the text, before parsing, taking the parser's own steps (JuceXmlWalk):
    markup the walk cannot be sure the parser reads as it does, after which the parser may go on
    descending, answers false too, since nothing proves its depth. Text that ends early answers
    by what was read, since the parser stops there as well.
*/
bool isNestedNoDeeperThan (const juce::String& xmlText, int maxDepth);

/** Deeper than any state or preset of ours (they are four levels deep). */
constexpr int maxXmlDepth = 64;
}
