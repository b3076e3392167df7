#pragma once

#include "core/state/PresetStateManager.h"

namespace corvel
{
class PluginProcessor;

/**
    The set of frozen parameters: a frozen parameter keeps its value when a preset loads.
    Saved with the plug-in state as "FROZENPARAMS" (never in presets), and as a default set
    in the settings file under "frozen", which every new instance recalls.
*/
class FrozenPresetStateManager : public PresetStateManager,
                                 private juce::ChangeBroadcaster
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void frozenStateChanged (FrozenPresetStateManager&, const juce::String& parameterID, bool frozen) = 0;
    };

    explicit FrozenPresetStateManager (PluginProcessor& processor);

    bool isFrozen (const juce::String& parameterID) const;
    void setFrozen (const juce::String& parameterID, bool frozen);
    void clearAll();

    void saveAsDefault();
    void recallDefault();

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;

    void addFrozenListener (Listener* l) { frozenListeners.add (l); }
    void removeFrozenListener (Listener* l) { frozenListeners.remove (l); }

    static constexpr const char* settingsKey = "frozen";

private:
    /** Every parameter's ID, in the processor's order. */
    juce::StringArray getParameterIDs() const;

    juce::ListenerList<Listener> frozenListeners;
    PluginProcessor& processor;
    juce::HashMap<juce::String, bool> frozenStates;
};
}
