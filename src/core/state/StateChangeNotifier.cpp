#include "core/state/StateChangeNotifier.h"

namespace corvel
{
StateChangeNotifier::StateChangeNotifier (PresetStateManager& p, juce::CriticalSection* lock) : piece (p), stateLock (lock)
{
    // The timer must be running before the audio thread may raise the flag: starting it
    // there would take the timer thread's lock.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (pollIntervalMs);
}

StateChangeNotifier::~StateChangeNotifier()
{
    stopTimer();
}

void StateChangeNotifier::stateChanged() noexcept
{
    if (stateLock == nullptr && juce::MessageManager::existsAndIsCurrentThread())
        piece.sendStateChanged();
    else
        pending.store (true);
}

void StateChangeNotifier::timerCallback()
{
    if (! pending.load())
        return;

    if (stateLock == nullptr)
    {
        if (pending.exchange (false))
            piece.sendStateChanged();

        return;
    }

    // A restore in progress holds the lock: try again at the next tick, when it has dropped
    // the changes it made.
    const juce::ScopedTryLock sl (*stateLock);

    if (sl.isLocked() && pending.exchange (false))
        piece.sendStateChanged();
}
}
