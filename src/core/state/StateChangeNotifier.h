#pragma once

#include "core/state/PresetStateManager.h"

#include <atomic>

namespace corvel
{
/**
    Tells a piece's listeners that its state changed, on the message thread only.

    Parameter changes arrive on whatever thread made them, the audio thread included when the
    host automates. Listeners (header, footer, browser) are GUI code, so a change from another
    thread only raises a flag, without lock or allocation; a timer on the message thread picks
    it up. On the message thread the listeners are told at once.
*/
class StateChangeNotifier : private juce::Timer
{
public:
    explicit StateChangeNotifier (PresetStateManager& piece);
    ~StateChangeNotifier() override;

    /** Any thread. */
    void stateChanged() noexcept;

    /** True while a change from another thread waits for the message thread. */
    bool isPending() const noexcept { return pending.load(); }

    static constexpr int pollIntervalMs = 40;

private:
    void timerCallback() override;

    PresetStateManager& piece;
    std::atomic<bool> pending { false };
};
}
