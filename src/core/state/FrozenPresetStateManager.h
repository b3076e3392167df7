#pragma once

#include "core/state/PresetStateManager.h"

#include <atomic>
#include <memory>
#include <unordered_map>

namespace juce
{
class AudioProcessor;
}

namespace corvel
{
class ParamSet;
class PluginSettings;

/**
    The set of frozen parameters: a frozen parameter keeps its value when a preset loads.
    Saved with the plug-in state as "FROZENPARAMS" (never in presets), and as a default set
    in the settings file under "frozen", which every new instance recalls.

    The set covers the processor's parameters as they are when the piece is made; other IDs
    are never frozen. isFrozen may be called from any thread, the audio thread included (a
    sync switch under automation asks it): the IDs are fixed and each flag is an atomic, so a
    reader never waits. Changes come from the message thread and from a restoring host thread;
    frozen listeners hear of them on the message thread only.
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

    /** Over the processor's parameters as they are now (the framework's own named by their
        set), with the default set kept in the settings. */
    FrozenPresetStateManager (juce::AudioProcessor& processor, ParamSet& frameworkParams, PluginSettings& settings);
    ~FrozenPresetStateManager() override;

    /** Any thread; neither locks nor allocates. */
    bool isFrozen (const juce::String& parameterID) const noexcept;
    void setFrozen (const juce::String& parameterID, bool frozen);
    void clearAll();

    void saveAsDefault();
    void recallDefault();

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;
    void addNamesRead (XmlNamesRead& names) const override;

    void addFrozenListener (Listener* l) { frozenListeners.add (l); }
    void removeFrozenListener (Listener* l) { frozenListeners.remove (l); }

    static constexpr const char* settingsKey = "frozen";

private:
    /** Every parameter's ID, in the processor's order. */
    static juce::StringArray readParameterIDs (juce::AudioProcessor& processor, ParamSet& frameworkParams);
    std::atomic<bool>* findFlag (const juce::String& parameterID) const noexcept;

    MessageThreadListenerList<Listener> frozenListeners;
    ParamSet& frameworkParams;
    PluginSettings& settings;
    const juce::StringArray ids;
    // Built once in the constructor and never changed: readers on any thread need no lock.
    std::unordered_map<juce::String, int> indexOfId;
    const std::unique_ptr<std::atomic<bool>[]> frozenFlags;
};
}
