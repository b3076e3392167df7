#include "core/state/StringArrayStateManager.h"
#include "core/state/XmlAttributes.h"

#include <iterator>
#include <map>

namespace corvel
{
StringArrayStateManager::StringArrayStateManager (const juce::String& i, const juce::String& t, juce::StringArray& v, int max)
    : PresetStateManager (i, t), values (v), maxSize (juce::jmax (0, max))
{
}

void StringArrayStateManager::setValues (const juce::StringArray& newValues)
{
    const juce::ScopedLock sl (lock);
    values = newValues;
}

juce::StringArray StringArrayStateManager::getValues() const
{
    const juce::ScopedLock sl (lock);
    return values;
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

void StringArrayStateManager::addNamesRead (XmlNamesRead& names) const
{
    names.addIndexed ("item");
}

void StringArrayStateManager::loadState (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    // The first value of each of the lowest maxSize indices, in one pass.
    std::map<int, juce::String> found;

    const auto count = forEachAttribute (element, [&] (const juce::String& name, const juce::String& value)
    {
        const auto j = indexInName (name, "item");

        if (j < 0 || maxSize == 0 || ((int) found.size() >= maxSize && j >= found.rbegin()->first))
            return;

        found.emplace (j, value);

        if ((int) found.size() > maxSize)
            found.erase (std::prev (found.end()));
    });

    // Only indices below the attribute count are looked at, in order.
    values.clear();

    for (auto& [j, value] : found)
        if (j < count)
            values.add (value);
}
}
