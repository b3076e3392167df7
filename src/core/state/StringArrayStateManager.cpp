#include "core/state/StringArrayStateManager.h"

namespace corvel
{
StringArrayStateManager::StringArrayStateManager (const juce::String& i, const juce::String& t, juce::StringArray& v)
    : PresetStateManager (i, t), values (v)
{
}

void StringArrayStateManager::saveState (juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < values.size(); ++i)
        element.setAttribute ("item" + juce::String (i), values[i]);
}

bool StringArrayStateManager::restoreDefaultState()
{
    const juce::ScopedLock sl (lock);

    if (defaults.isEmpty())
        return false;

    values = defaults;
    return true;
}

void StringArrayStateManager::loadState (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);
    values.clear();

    for (int j = 0; j < element.getNumAttributes(); ++j)
    {
        auto name = "item" + juce::String (j);

        if (element.hasAttribute (name))
            values.add (element.getStringAttribute (name));
    }
}
}
