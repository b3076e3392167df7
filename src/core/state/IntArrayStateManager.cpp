#include "core/state/IntArrayStateManager.h"
#include "core/state/XmlAttributes.h"

#include <map>

namespace corvel
{
IntArrayStateManager::IntArrayStateManager (const juce::String& i, const juce::String& t, juce::Array<int>& v, int max)
    : PresetStateManager (i, t), values (v), maxSize (juce::jmax (0, max))
{
}

void IntArrayStateManager::saveState (juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    for (int i = 0; i < values.size(); ++i)
        element.setAttribute ("item" + juce::String (i), values[i]);
}

void IntArrayStateManager::addNamesRead (XmlNamesRead& names) const
{
    names.addIndexed ("item");
}

void IntArrayStateManager::loadState (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    // The first value of each index, in one pass: the list is small, the element may not be.
    std::map<int, int> found;

    const auto count = forEachAttribute (element, [&] (const juce::String& name, const juce::String& value)
    {
        const auto j = indexInName (name, "item");

        if (j >= 0 && j < maxSize)
            found.emplace (j, value.getIntValue());
    });

    // Only indices below the attribute count are looked at ("type" counts too), in order.
    for (auto& [j, value] : found)
    {
        if (j >= count)
            break;

        if (j < values.size())
            values.set (j, value);
        else
            values.add (value);
    }
}
}
