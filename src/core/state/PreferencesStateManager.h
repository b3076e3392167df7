#pragma once

#include "core/state/PresetStateManager.h"

namespace corvel
{
/**
    Free-form preferences of one plug-in instance (the editor's theme, whether the modulation
    panel shows), saved with the plug-in state as "INSTANCEPREFS". Keys compare without regard
    to case; loading adds and replaces, and keeps keys the element does not name. A loaded
    element adds keys only while fewer than maxPreferences are kept (ours are a handful), and is
    read in one pass, so a damaged one with any number of attributes loads quickly.
*/
class PreferencesStateManager : public PresetStateManager
{
public:
    PreferencesStateManager();

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;

    juce::StringPairArray prefs { true };

    static constexpr int maxPreferences = 64;
};
}
