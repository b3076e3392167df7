#include "core/presets/PresetDirtyTracker.h"
#include "core/params/InternalParam.h"
#include "core/state/StateComparison.h"
#include "core/ThreadRules.h"

#include <utility>

namespace corvel
{
PresetDirtyTracker::PresetDirtyTracker (juce::CriticalSection& lock, const juce::Array<juce::WeakReference<PresetStateManager>>& p,
                                        const juce::String& current)
    : stateLock (lock), pieces (p), currentPath (current)
{
}

bool PresetDirtyTracker::isDirty() const
{
    if (presetDirty)
        return true;

    // A change not yet told (a parameter moved off the message thread) is one all the same.
    for (auto& piece : pieces)
        if (auto* alive = piece.get(); alive != nullptr && alive->hasPendingChange())
            return true;

    return false;
}

void PresetDirtyTracker::presetStateChanged (PresetStateManager*)
{
    // A restore on a host's thread holds the lock while its own notices arrive here; it sets
    // the saved flag once it is done.
    const juce::ScopedLock sl (stateLock);

    if (! presetDirty)
        setDirty (true);
}

void PresetDirtyTracker::setDirty (bool dirty)
{
    const juce::ScopedLock sl (stateLock);
    presetDirty = dirty;
    const juce::File current (currentPath);
    presetDirtyChanged.send (current, dirty);
}

void PresetDirtyTracker::markClean()
{
    jassert (threadrules::isHolding (stateLock));

    cleanState = createPiecesState();
    setDirty (false);
}

void PresetDirtyTracker::measureDirtyAgainstCleanState()
{
    jassert (threadrules::isHolding (stateLock));

    if (cleanState == nullptr)
        return;

    // The hidden parameter only tells the host of changes: an undo moves it on as well.
    const auto dirty = ! statecompare::sameState (*createPiecesState(), *cleanState, { internalParamId });

    if (dirty != presetDirty)
        setDirty (dirty);
}

std::unique_ptr<juce::XmlElement> PresetDirtyTracker::createPiecesState() const
{
    auto state = std::make_unique<juce::XmlElement> ("state");

    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            alive->appendStateTo (*state);

    return state;
}

void PresetDirtyTracker::keepStateAsCleanUnlessDirty()
{
    const juce::ScopedLock sl (stateLock);

    if (! isDirty())
        cleanState = createPiecesState();
}

void PresetDirtyTracker::historyMoveEnded()
{
    const juce::ScopedLock sl (stateLock);
    discardPendingChanges();

    if (! std::exchange (stateAppliedDuringHistoryMove, false))
        measureDirtyAgainstCleanState();
}

void PresetDirtyTracker::discardPendingChanges()
{
    for (auto& piece : pieces)
        if (auto* alive = piece.get())
            alive->discardPendingChange();
}
}
