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

void PreferencesStateManager::addNamesRead (XmlNamesRead& names) const
{
    names.addKeysOf (getId(), maxPreferences);
}

void PreferencesStateManager::loadState (const juce::XmlElement& element)
{
    // One pass, over the element's first different keys only (those the parser is given, see
    // addNamesRead; the placeholder of the others is no key), so each lookup stays short.
    juce::StringArray named;

    forEachAttribute (element, [this, &named] (const juce::String& key, const juce::String& value)
    {
        if (key == XmlNamesRead::unreadPlaceholder || key.startsWith ("base64:"))
            return;

        if (! named.contains (key, true))
        {
            if (named.size() >= maxPreferences)
                return;

            named.add (key);
        }

        if (prefs.size() < maxPreferences || prefs.getAllKeys().contains (key, true))
            prefs.set (key, value);
    });
}
}
