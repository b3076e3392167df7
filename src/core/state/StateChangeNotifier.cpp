#include "core/state/StateChangeNotifier.h"

namespace corvel
{
StateChangeNotifier::StateChangeNotifier (PresetStateManager& p) : piece (p)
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
    if (juce::MessageManager::existsAndIsCurrentThread())
        piece.sendStateChanged();
    else
        pending.store (true);
}

void StateChangeNotifier::timerCallback()
{
    if (pending.exchange (false))
        piece.sendStateChanged();
}
}
