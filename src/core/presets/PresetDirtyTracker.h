#pragma once

#include "core/MessageThreadBroadcaster.h"
#include "core/state/PresetStateManager.h"
#include "core/ThreadRules.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace corvel
{
/**
    Whether the current preset was changed since it was last clean: the dirty flag, set by the
    pieces' own notices, and the state the preset had when it was last clean, which an undo or
    a paste is measured against. Steps of the undo history bring their own flag back or are
    measured; their notices are no edits.

    Threads: the pieces tell it at once on whatever thread changed them (a host's restoring
    thread included); everything else runs on the message thread or a host's thread under the
    processor's state lock, which it takes itself. The flag is atomic so that a glance from any
    thread is safe; presetDirtyChanged is heard on the message thread.
*/
class PresetDirtyTracker : public PresetStateManager::Listener
{
public:
    /** currentPath is the current preset's path, kept by the owner under the state lock. */
    PresetDirtyTracker (juce::CriticalSection& stateLock, const juce::Array<juce::WeakReference<PresetStateManager>>& pieces,
                        const juce::String& currentPath);

    // Written under the state lock. What a save stores is isDirty(), which also counts a
    // change still on its way.
    std::atomic<bool> presetDirty { false };

    /** The current preset's file and the new flag. */
    MessageThreadBroadcaster<const juce::File&, bool> presetDirtyChanged;

    /** The flag, or a change still on its way (a parameter moved off the message thread is
        told a poll interval later). */
    bool isDirty() const;
    /** Sets the flag and tells presetDirtyChanged. */
    void setDirty (bool dirty);
    /** The preset as it is now is the clean one: the flag goes and the state is kept to measure
        later changes against. Under the state lock. */
    void markClean();
    /** Marks the preset dirty exactly when the state differs from the one kept when it was last
        clean; leaves the flag alone when none was kept. Under the state lock. */
    void measureDirtyAgainstCleanState();
    /** After a whole state came in from outside, under the state lock: when the preset is not
        dirty, the state now is the one later changes are measured against (an instance that
        starts without a preset has one too). */
    void keepStateAsCleanUnlessDirty();

    /** Called by the processor's history before and after an undo or a redo, under the state
        lock. The changes the step made are no edits: their notices are dropped. A step that put
        a whole state in place (a load, a paste, an A/B switch) brought its own dirty flag back;
        after any other step the preset is dirty exactly when its state differs from the one it
        had when it was last clean. Message thread. */
    void historyMoveBegins() noexcept
    {
        jassert (threadrules::isHolding (stateLock));
        stateAppliedDuringHistoryMove = false;
    }
    void historyMoveEnded();
    /** A whole state was put in place, with its own flag: a history step that did it is not
        measured. Under the state lock. */
    void stateApplied() noexcept
    {
        jassert (threadrules::isHolding (stateLock));
        stateAppliedDuringHistoryMove = true;
    }

    /** The pieces' changes still on their way came from the load or restore that just ran. */
    void discardPendingChanges();

    /** The state kept when the preset was last clean (null when none was), for a snapshot.
        Under the state lock. */
    std::shared_ptr<const juce::XmlElement> getCleanState() const
    {
        jassert (threadrules::isHolding (stateLock));
        return cleanState;
    }

    void setCleanState (std::shared_ptr<const juce::XmlElement> state)
    {
        jassert (threadrules::isHolding (stateLock));
        cleanState = std::move (state);
    }

    void presetStateChanged (PresetStateManager*) override;

    /** Drops the events still posted; the owner's destructor calls it first. */
    void detachEvents() { presetDirtyChanged.detach(); }

private:
    /** Every piece's element in a new "state" element. */
    std::unique_ptr<juce::XmlElement> createPiecesState() const;

    juce::CriticalSection& stateLock;
    const juce::Array<juce::WeakReference<PresetStateManager>>& pieces;
    const juce::String& currentPath;
    // Under the state lock: the state the current preset had when it was last clean.
    std::shared_ptr<const juce::XmlElement> cleanState;
    bool stateAppliedDuringHistoryMove = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetDirtyTracker)
};
}
