/*
 * Guards a list of texts owned elsewhere with one lock, so setting, getting, saving, restoring and
 * loading never interleave on it. Saving writes one attribute per entry, and loading rebuilds the
 * list from the same names through readIndexedItems, capped at maxSize.
 */
#include "core/state/StringArrayStateManager.h"
#include "core/state/XmlAttributes.h"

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
    names.addIndexed ("item", maxSize);
}

void StringArrayStateManager::loadState (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    // In one pass: the list is small, the element may not be.
    values.clear();

    // The map is ordered by index, so entries are appended in ascending order and gaps close up:
    // item0 and item2 load as a list of two.
    for (auto& [j, text] : readIndexedItems (element, "item", maxSize))
        values.add (text);
}
}
