#pragma once

#include "core/state/FrozenPresetStateManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>


namespace corvel
{
/**
    The frozen marks of a parameter control, carried by every control as a second base: one
    flag per parameter ID the control edits, seeded from the frozen set when the control is
    built and kept current by listening to the set; a change repaints the control. Looks read
    the marks of the nearest freezable ancestor of the widget they draw (isShownFrozen).

    Message thread only: the set tells its listeners on the message thread, also of a change a
    host made on its own thread.
*/
class FreezableParamWidget : public FrozenPresetStateManager::Listener
{
public:
    FreezableParamWidget (FrozenPresetStateManager&, juce::Component& owner, const juce::StringArray& parameterIDs);
    FreezableParamWidget (FrozenPresetStateManager&, juce::Component& owner, const juce::String& parameterID);
    FreezableParamWidget (FrozenPresetStateManager&, juce::Component& owner,
                          const juce::Array<juce::RangedAudioParameter*>& parameters);
    ~FreezableParamWidget() override;

    /** Adds an ID with its current frozen state; an ID already present is ignored. */
    void addParameter (const juce::String& parameterID);

    /** Notices of IDs the control does not edit are ignored. */
    void frozenStateChanged (FrozenPresetStateManager&, const juce::String& parameterID, bool frozen) final;

    /** The first ID's flag: what the looks draw. False without IDs. */
    bool isFrozen() const noexcept;
    /** Every ID's flag (false without IDs). */
    bool areAllFrozen() const noexcept;

    const juce::StringArray& getParameterIDs() const noexcept { return paramIDs; }
    const juce::Array<bool>& getFrozenFlags() const noexcept { return frozenFlags; }

    /** Whether a look draws the widget frozen: the first freezable ancestor decides, by its
        first flag; one without IDs, or none at all, means not frozen. */
    static bool isShownFrozen (const juce::Component& widget);

protected:
    /** Message thread: the flag at that index changed. This stores it and repaints the owner;
        controls that show more (a caption's colour) call it first and add their own work. */
    virtual void frozenFlagChanged (int index, bool frozen);

private:
    void startListening();

    juce::Component& ownerComponent;
    FrozenPresetStateManager& frozenStateManager;
    juce::StringArray paramIDs;
    juce::Array<bool> frozenFlags;

    JUCE_DECLARE_NON_COPYABLE (FreezableParamWidget)
};
}
