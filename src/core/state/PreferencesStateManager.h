#pragma once

#include "core/state/PresetStateManager.h"

namespace corvel
{
/**
    Free-form preferences of one plug-in instance (the editor's theme, whether the modulation
    panel shows), saved with the plug-in state as "INSTANCEPREFS". Keys compare without regard
    to case; loading adds and replaces, and keeps keys the element does not name. Of a loaded
    element only the first maxPreferences different keys are read (ours are a handful), and
    keys are added only while fewer than maxPreferences are kept; it is read in one pass, so a
    damaged one with any number of attributes loads quickly.
*/
class PreferencesStateManager : public PresetStateManager
{
public:
    PreferencesStateManager();

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;
    /** Its element's first keys, whatever their names (see XmlNamesRead::addKeysOf). */
    void addNamesRead (XmlNamesRead& names) const override;

    juce::StringPairArray prefs { true };

    static constexpr int maxPreferences = 64;
};
}
