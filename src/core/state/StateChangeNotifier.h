#pragma once

#include "core/InstanceTick.h"
#include "core/PendingValue.h"
#include "core/state/PresetStateManager.h"


namespace corvel
{
/**
    Tells a piece's listeners that its state changed, on the message thread only.

    Parameter changes arrive on whatever thread made them, the audio thread included when the
    host automates. Listeners (header, footer, browser) are GUI code, so a change from another
    thread only raises a flag, without lock or allocation, and the instance's tick picks it up
    on the message thread. Without a state lock, a change on the message thread is told at once.

    With the processor's state lock every change waits for the tick, which tells the
    listeners while holding that lock (tried, never waited for). A change made inside JUCE's
    parameter callbacks holds the parameter's lock, which a restore takes inside the state
    lock, so it must not take the state lock itself; and a restore drops the changes it made
    (discardPending) before the tick can tell them as edits.
*/
class StateChangeNotifier
{
public:
    StateChangeNotifier (PresetStateManager& piece, InstanceTick& tick, juce::CriticalSection* stateLock = nullptr);

    /** Any thread. */
    void stateChanged() noexcept;

    /** True while a change waits for the message thread. */
    bool isPending() const noexcept { return pending.isPending(); }

    /** Forgets a change still waiting. */
    void discardPending() noexcept { pending.discard(); }

private:
    /** Returns true while a restore holds the lock, to try again on the next tick. */
    bool tellPending();

    PresetStateManager& piece;
    InstanceTick& tick;
    juce::CriticalSection* const stateLock;
    PendingValue<> pending { registration, PendingValue<>::TickWake::fromAnyThread };
    InstanceTick::Registration registration;
};
}
