#pragma once

#include "core/state/PresetStateManager.h"

#include <limits>

namespace corvel
{
/**
    Saves a list of texts owned elsewhere (the macro names) as "item0", "item1"... Loading
    replaces the whole list with the items of indices below maxSize, in order (what it saved,
    up to its size; items at maxSize or beyond are ignored, so that the names read stay few);
    a parent without the element restores the defaults, when the owner gave any. The element is
    read in one pass, so a damaged one with any number of attributes loads quickly.
*/
class StringArrayStateManager : public PresetStateManager
{
public:
    StringArrayStateManager (const juce::String& id, const juce::String& type, juce::StringArray& values,
                             int maxSize = std::numeric_limits<int>::max());

    void saveState (juce::XmlElement& element) override;
    bool restoreDefaultState() override;
    void loadState (const juce::XmlElement& element) override;
    void addNamesRead (XmlNamesRead& names) const override;

    /** Replaces the whole list under the piece's lock, so a save running on another thread
        (a host's) sees either the old list or the new one, never half of each. Tells no one:
        the caller sends the change when it is done. Any thread. */
    void setValues (const juce::StringArray& newValues);

    /** A copy of the list, taken under the piece's lock. Any thread. */
    juce::StringArray getValues() const;

    /** What restoreDefaultState puts in place; empty means "keep the current list". */
    juce::StringArray defaults;

private:
    mutable juce::CriticalSection lock;
    juce::StringArray& values;
    const int maxSize;
};
}
