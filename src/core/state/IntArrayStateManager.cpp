/*
 * Stores a list of ints held by reference as indexed "item" attributes; save and load share one
 * lock, so a save never sees a half-done load.
 */
#include "core/state/IntArrayStateManager.h"
#include "core/state/XmlAttributes.h"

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
    names.addIndexed ("item", maxSize);
}

void IntArrayStateManager::loadState (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (lock);

    // In one pass: the list is small, the element may not be.
    for (auto& [j, text] : readIndexedItems (element, "item", maxSize))
    {
        // An index past the end is appended: with three entries, "item5" lands at index 3. Text
        // that is no number gives 0.
        if (j < values.size())
            values.set (j, text.getIntValue());
        else
            values.add (text.getIntValue());
    }
}
}
