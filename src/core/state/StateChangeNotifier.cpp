#include "core/state/StateChangeNotifier.h"

namespace corvel
{
StateChangeNotifier::StateChangeNotifier (PresetStateManager& p, InstanceTick& t, juce::CriticalSection* lock)
    : piece (p), tick (t), stateLock (lock), registration (t, [this] { return tellPending(); })
{
}

void StateChangeNotifier::stateChanged() noexcept
{
    if (stateLock == nullptr && tick.isMessageThread())
    {
        piece.sendStateChanged();
        return;
    }

    pending.post();
}

bool StateChangeNotifier::tellPending()
{
    if (! pending.isPending())
        return false;

    if (stateLock == nullptr)
    {
        if (pending.take())
            piece.sendStateChanged();

        return false;
    }

    // A restore in progress holds the lock: try again at the next tick, when it has dropped
    // the changes it made.
    const juce::ScopedTryLock sl (*stateLock);

    if (! sl.isLocked())
        return true;

    if (pending.take())
        piece.sendStateChanged();

    return false;
}
}
