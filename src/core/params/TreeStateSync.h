#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Puts the parameters' live values into the parameter tree's state at once: without its undo
    manager, or (writeLiveValues) through it, as a control's edit does.

    The tree writes changed values into its state on a timer of its own, through its undo
    manager: whatever changes a parameter outside an edit (an undo, a redo, a restore, a
    preset applied by an undo step, the hidden state-change parameter) would come back later as
    an undo step of its own, opening a new transaction and throwing the redo steps away. Taken
    into the state here, at once, those values leave the timer nothing to write.

    Message thread, or with the message manager locked: the tree's timer writes the same state.
*/
namespace corvel::treestatesync
{
/** Every parameter whose state holds another value than the parameter now. */
void takeLiveValues (juce::AudioProcessorValueTreeState& tree);

/** One parameter, the same way. */
void takeLiveValue (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID);

/** Every parameter whose state holds another value than the parameter now, through the
    tree's undo manager, into the transaction open now: the tree's own write-out, run at once.
    A control's edit records so what it moved with it (a sync switch writes its rates back) in
    its own step, not in whichever the timer's write-out would find open. */
void writeLiveValues (juce::AudioProcessorValueTreeState& tree);

/** True where the state may be written now: the message thread, or a thread holding its lock. */
bool mayWriteNow();
}
