#pragma once

#include "core/state/PresetStateManager.h"

#include <limits>

namespace corvel
{
/**
    Saves a list of whole numbers owned elsewhere (the process order) as "item0", "item1"...

    Loading writes the items it finds over the list's entries at the same index and appends
    those past its end; entries it does not name keep their values, so the list never loses
    an entry it needs (validating the result is its owner's job). Items at maxSize or beyond
    name no entry the list can have and are ignored, as are other attributes; the element is
    read in one pass, so a damaged one with any number of attributes loads quickly.
*/
class IntArrayStateManager : public PresetStateManager
{
public:
    IntArrayStateManager (const juce::String& id, const juce::String& type, juce::Array<int>& values,
                          int maxSize = std::numeric_limits<int>::max());

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;
    void addNamesRead (XmlNamesRead& names) const override;

private:
    juce::CriticalSection lock;
    juce::Array<int>& values;
    const int maxSize;
};
}
