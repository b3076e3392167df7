#pragma once

#include "core/state/PresetStateManager.h"

namespace corvel
{
/**
    Saves a list of texts owned elsewhere (the macro names) as "item0", "item1"... Loading
    replaces the whole list; a parent without the element restores the defaults, when the
    owner gave any.
*/
class StringArrayStateManager : public PresetStateManager
{
public:
    StringArrayStateManager (const juce::String& id, const juce::String& type, juce::StringArray& values);

    void saveState (juce::XmlElement& element) override;
    bool restoreDefaultState() override;
    void loadState (const juce::XmlElement& element) override;

    /** What restoreDefaultState puts in place; empty means "keep the current list". */
    juce::StringArray defaults;

private:
    juce::CriticalSection lock;
    juce::StringArray& values;
};
}
