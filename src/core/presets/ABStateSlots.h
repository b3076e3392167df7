#pragma once

#include "core/presets/PresetSnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace corvel
{
class CurrentPreset;

/**
    The two states behind the A/B switch. Switching stores what is live in the slot being left,
    whole (the sound, the preset in use with its dirty marker, author and description), and
    puts the other slot back once it holds one; an empty slot is not applied, so the live state
    carries over into it. A slot names its preset as an undo step does: once its file is found
    there as it was (CurrentPreset::restoreSnapshot), else none.

    A switch is one undo step that keeps both slots, the active one and the current preset's
    whole state from before and after it: an undo puts back exactly what was there before
    (sound, preset name, dirty marker, slots), a redo what was there after, whatever was edited
    and undone in between.

    Owned by the processor, next to the undo history that refers to it: undo and redo of a
    switch keep working after the editor that made it has closed. Never saved with the plug-in
    state. Message thread; the state is read and applied under the processor's state lock.
*/
class ABStateSlots
{
public:
    explicit ABStateSlots (CurrentPreset& current);

    bool isAActive() const noexcept { return aIsActive; }
    /** The stored pieces of slot A or B; no children when empty. */
    const juce::XmlElement& getSlot (bool a) const noexcept { return (a ? stateA : stateB).state; }

    /** A new transaction holding one switch: one undo step. Message thread, holding no state
        lock (the name the slot gives is looked at once the switch is done). */
    void performSwitch (juce::UndoManager&);

    /** Stores the live state, what the user hears now, in the inactive slot. Not undoable. */
    void copyLiveStateToInactiveSlot();

private:
    /** Both slots, which one is active, and the current preset's whole state. */
    struct Contents
    {
        PresetSnapshot a, b;
        bool aActive = true;
        PresetSnapshot live;
    };

    class SwitchAction;

    std::unique_ptr<Contents> capture();
    void restore (const Contents&);
    /** Stores the live state in the active slot, makes the other one active and applies it
        when it holds a state. */
    void switchActiveState();

    CurrentPreset& current;
    PresetSnapshot stateA, stateB;
    bool aIsActive = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABStateSlots)
};
}
