#include "core/UndoHistory.h"
#include "core/params/TreeStateSync.h"
#include "core/PluginProcessor.h"
#include "core/ThreadRules.h"

namespace corvel
{
UndoHistory::UndoHistory (PluginProcessor& p) : processor (p)
{
}

UndoHistory::~UndoHistory()
{
    cancelPendingUpdate();
}

bool UndoHistory::undo()
{
    jassert (threadrules::isMessageThread() && threadrules::isFreeOf (processor.getStateLock()));
    return move (false);
}

bool UndoHistory::redo()
{
    jassert (threadrules::isMessageThread() && threadrules::isFreeOf (processor.getStateLock()));
    return move (true);
}

bool UndoHistory::move (bool forward)
{
    const auto moved = moveUnderStateLock (forward);

    // The names the step put back are looked at once the lock is free: no file is looked at
    // while it is held.
    for (auto* manager : { processor.getPresetManager(), processor.getMidiMapManager() })
        if (manager != nullptr)
            manager->getCurrentPreset().confirmName();

    return moved;
}

bool UndoHistory::moveUnderStateLock (bool forward)
{
    const juce::ScopedLock sl (processor.getStateLock());

    // A restore on a host's thread has just replaced the state: no step leads anywhere from it.
    if (forgetPending.take())
    {
        forgetNow();
        return false;
    }

    auto& undoManager = processor.getUndoManager();
    auto* presets = processor.getPresetManager();
    auto* dirtyTracker = presets != nullptr ? &presets->getCurrentPreset().getDirtyTracker() : nullptr;

    if (forward ? ! undoManager.canRedo() : ! undoManager.canUndo())
        return false;

    if (dirtyTracker != nullptr)
        dirtyTracker->historyMoveBegins();

    forward ? undoManager.redo() : undoManager.undo();
    treestatesync::takeLiveValues (processor.getParameterTree());

    if (dirtyTracker != nullptr)
        dirtyTracker->historyMoveEnded();

    return true;
}

void UndoHistory::forgetAfterRestore()
{
    if (treestatesync::mayWriteNow())
    {
        forgetPending.discard();
        cancelPendingUpdate();
        forgetNow();
        return;
    }

    // Posted after the steps the restore handed the message thread, which run first.
    forgetPending.post();
}

void UndoHistory::forgetNow()
{
    const juce::ScopedLock sl (processor.getStateLock());
    treestatesync::takeLiveValues (processor.getParameterTree());
    processor.getUndoManager().clearUndoHistory();

    if (auto* presets = processor.getPresetManager())
        presets->getCurrentPreset().getDirtyTracker().keepStateAsCleanUnlessDirty();
}

void UndoHistory::handleAsyncUpdate()
{
    if (forgetPending.take())
        forgetNow();
}
}
