#pragma once

#include "core/PendingValue.h"

#include <juce_events/juce_events.h>

namespace corvel
{
class PluginProcessor;

/**
    The processor's undo history as the user moves through it: undo and redo, and forgetting
    it when a whole state comes from outside.

    JUCE's parameter tree writes changed parameter values into its state on a timer of its own,
    through the undo manager. Whatever an undo or a redo changes would then come back at the
    tree's next write-out as a new step: the redo steps would be thrown away and the next undo
    would only take that write-out back. So after every undo and redo the tree's state takes
    the live values at once, unrecorded, and the timer finds nothing to write; the changes the
    step made are no edits, and the preset's dirty flag is that of the state the step leads to.

    Owned by the processor; outlives every editor.
*/
class UndoHistory : private juce::AsyncUpdater
{
public:
    explicit UndoHistory (PluginProcessor& processor);
    ~UndoHistory() override;

    /** Takes back the last step; false when there is none. Runs under the processor's state
        lock (a host may save or restore on its own thread meanwhile), then has the preset a
        step put back looked at (CurrentPreset::confirmName). Message thread, holding no state
        lock. */
    bool undo();

    /** Does the step undone last again; false when there is none. Message thread. */
    bool redo();

    /** A whole state came from outside (the host's or the Standalone's restore, a program
        change, the preset an instance starts with): it is no step, and no step before it
        leads anywhere from it, so the history is emptied, after the tree's state has taken
        the values unrecorded (its later write-out records nothing). At once on the message
        thread or with its lock held; from any other thread the message thread does it next,
        after what the restore handed it before, or at an undo or redo asked for sooner (which
        then does nothing else). */
    void forgetAfterRestore();

private:
    bool move (bool forward);
    bool moveUnderStateLock (bool forward);
    void forgetNow();
    void handleAsyncUpdate() override;

    PluginProcessor& processor;
    // Posted by a restore off the message thread until the message thread has forgotten.
    PendingValue<> forgetPending { *this };

    JUCE_DECLARE_NON_COPYABLE (UndoHistory)
};
}
