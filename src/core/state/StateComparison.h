#pragma once

#include <juce_core/juce_core.h>

namespace corvel::statecompare
{
/**
    True when two states written by the pieces hold the same: the same tags, the same attributes
    in any order and the same children in order, numbers equal within what a value loses on its
    way through a parameter and back (a few parts in a million), other texts exactly. Attributes
    of the ignored names, on any element, count for nothing.
*/
bool sameState (const juce::XmlElement& a, const juce::XmlElement& b, const juce::StringArray& ignoredAttributes = {});
}
