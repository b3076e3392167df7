#include "core/state/PreferencesStateManager.h"
#include "core/state/XmlAttributes.h"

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
    // One pass; keys past the cap are ignored, so each lookup stays short.
    forEachAttribute (element, [this] (const juce::String& key, const juce::String& value)
    {
        if (prefs.size() < maxPreferences || prefs.getAllKeys().contains (key, true))
            prefs.set (key, value);
    });
}
}
