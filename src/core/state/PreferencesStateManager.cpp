#include "core/state/PreferencesStateManager.h"

namespace corvel
{
PreferencesStateManager::PreferencesStateManager() : PresetStateManager ("instancePrefs", {})
{
}

void PreferencesStateManager::saveState (juce::XmlElement& element)
{
    for (int i = 0; i < prefs.size(); ++i)
        element.setAttribute (prefs.getAllKeys()[i], prefs.getAllValues()[i]);
}

void PreferencesStateManager::loadState (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        prefs.set (element.getAttributeName (i), element.getAttributeValue (i));
}
}
