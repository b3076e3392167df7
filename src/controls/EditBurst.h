#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace corvel
{
/**
    Makes a burst of quick edits of one control one undo step, as a drag is: the notches of one
    turn of the mouse wheel. An edit continues the burst when it comes at most maxPauseMs after
    the control's previous one (times of the events themselves, so a busy message thread does
    not cut a turn in two) and the burst's transaction is still the one open. Whatever else
    makes a step (another control, a drag, a load) or moves through the history (an undo, a
    redo) begins a new transaction, and so ends the burst. Nothing runs between edits.

    Message thread.
*/
class EditBurst
{
public:
    /** A pause a musician makes to listen before turning on: the next notch is a new step. */
    static constexpr int maxPauseMs = 500;

    /** Call before the edit made at eventTime writes anything: begins a new transaction
        unless the edit continues the burst. */
    void beginEdit (juce::UndoManager&, juce::Time eventTime);

private:
    bool continues (juce::UndoManager&, juce::Time eventTime) const;

    juce::String transactionName;
    juce::Time lastEditTime;
};
}
