#include "controls/EditBurst.h"

#include <atomic>

namespace corvel
{
bool EditBurst::continues (juce::UndoManager& undoManager, juce::Time eventTime) const
{
    if (transactionName.isEmpty() || eventTime < lastEditTime
        || (eventTime - lastEditTime).inMilliseconds() > maxPauseMs)
        return false;

    // Still the open transaction, and the burst's: a new one begun since holds no action yet,
    // and one with actions under another name is someone else's.
    return undoManager.getNumActionsInCurrentTransaction() > 0
        && undoManager.getCurrentTransactionName() == transactionName;
}

void EditBurst::beginEdit (juce::UndoManager& undoManager, juce::Time eventTime)
{
    if (! continues (undoManager, eventTime))
    {
        // A name no other transaction has: the burst knows its own transaction by it.
        static std::atomic<int> bursts { 0 };
        transactionName = "burst " + juce::String (++bursts);
        undoManager.beginNewTransaction (transactionName);
    }

    lastEditTime = eventTime;
}
}
