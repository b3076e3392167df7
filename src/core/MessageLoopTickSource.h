#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace corvel
{
/**
    A periodic callback on the message thread, woken by the message loop itself.

    On Linux a timer file descriptor registered with JUCE's event loop wakes only the thread
    that runs that loop, once a period: the Standalone's message thread, or the host's through
    JUCE's plug-in wrappers (a VST3 host's run loop watches the descriptor, an LV2 host's idle
    calls and JUCE's own plug-in message thread poll it). A juce::Timer costs JUCE's timer
    thread several wake-ups a callback on top of the message thread's one. Where no such loop
    exists (other systems, no message manager yet) it runs on a juce::Timer.

    Started and stopped from any thread, as a juce::Timer; a period missed while the message
    thread was busy gives one callback, not several. Deleted on the message thread, on a
    thread that has locked it (a callback the loop has already picked up then finds it gone),
    or once the loop was told to stop (JUCE's shutdown, on the thread that ends it).
*/
class MessageLoopTickSource
{
public:
    explicit MessageLoopTickSource (std::function<void()> onTick);
    ~MessageLoopTickSource();

    /** Starts, or restarts, a period of intervalMs from now. Any thread. */
    void start (int intervalMs);
    void stop();

    bool isRunning() const noexcept { return getIntervalMs() > 0; }
    /** The period it runs at, 0 when stopped. */
    int getIntervalMs() const noexcept { return intervalMs.load (std::memory_order_acquire); }

    /** True when the message loop wakes it (not a juce::Timer). */
    bool isWokenByTheMessageLoop() const noexcept { return loopTimer != nullptr; }

private:
    struct LoopTimer;
    class FallbackTimer;

    std::shared_ptr<LoopTimer> loopTimer;
    std::unique_ptr<FallbackTimer> fallbackTimer;
    std::atomic<int> intervalMs { 0 };

    JUCE_DECLARE_NON_COPYABLE (MessageLoopTickSource)
};
}
