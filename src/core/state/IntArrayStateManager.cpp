#include "core/state/IntArrayStateManager.h"

namespace corvel
{
IntArrayStateManager::IntArrayStateManager (const juce::String& i, const juce::String& t, juce::Array<int>& v)
    : PresetStateManager (i, t), values (v)
{
}

void IntArrayStateManager::saveState (juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < values.size(); ++i)
        element.setAttribute ("item" + juce::String (i), values[i]);
}

void IntArrayStateManager::loadState (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    // Only indices below the attribute count are looked at ("type" counts too).
    for (int j = 0; j < element.getNumAttributes(); ++j)
    {
        auto name = "item" + juce::String (j);

        if (! element.hasAttribute (name))
            continue;

        auto value = element.getStringAttribute (name).getIntValue();

        if (j < values.size())
            values.set (j, value);
        else
            values.add (value);
    }
}
}
