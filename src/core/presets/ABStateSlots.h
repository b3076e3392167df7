#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace corvel
{
class PresetFileManager;

/**
    The two states behind the A/B switch. Switching stores the live state in the slot being
    left and applies the other slot once it holds a state; an empty slot is not applied, so the
    live state carries over into it.

    Owned by the processor, next to the undo history that refers to it: undo and redo of a
    switch keep working after the editor that made it has closed. Never saved with the plug-in
    state. Message thread; the state is read and applied under the processor's state lock.
*/
class ABStateSlots
{
public:
    explicit ABStateSlots (PresetFileManager& presets);

    bool isAActive() const noexcept { return aIsActive; }
    /** The stored state of slot A (tag "stateAxml") or B ("stateBxml"); no children when empty. */
    const juce::XmlElement& getSlot (bool a) const noexcept { return a ? stateA : stateB; }

    /** Stores the live state in the active slot, makes the other one active and applies it
        when it holds a state. */
    void switchActiveState();

    /** A new transaction holding one switch: one undo step. */
    void performSwitch (juce::UndoManager&);

    /** Stores the live state, what the user hears now, in the inactive slot. Not undoable. */
    void copyLiveStateToInactiveSlot();

    /** Switches on perform and on undo alike; the slots outlive every editor. */
    class SwitchActiveStateAction : public juce::UndoableAction
    {
    public:
        explicit SwitchActiveStateAction (ABStateSlots& s) : slots (s) {}

        // Never false: JUCE's undo manager would drop the whole history.
        bool perform() override { slots.switchActiveState(); return true; }
        bool undo() override { slots.switchActiveState(); return true; }

    private:
        ABStateSlots& slots;
    };

private:
    PresetFileManager& presets;
    juce::XmlElement stateA { "stateAxml" }, stateB { "stateBxml" };
    bool aIsActive = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABStateSlots)
};
}
