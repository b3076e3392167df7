#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace corvel
{
/**
    The one message-thread tick of a plug-in instance. Nothing else of an instance owns a
    timer: the processor's notices from other threads (latency, state changes, MIDI, the
    randomiser's rule) and everything its editor polls (attached controls, modulated
    controls, animations, the tooltip line, the window watch, later the panels' displays)
    register a callback here and say when they have work.

    Rates:
    - active, every activeIntervalMs, while some callback has work: it was requested, or its
      last call returned true (an animation running, a visible display following a
      modulator), and for a short hang-over after the last request, so a stream of changes
      from another thread (automation) is followed without waiting for the watch;
    - at rest, only other threads' requests are looked for: every watchIntervalMs while an
      every-tick callback is registered (an open editor watches its window), else every
      rest interval given at construction (an instance without editor); a tick built with a
      rest interval of 0 stops altogether.

    A request from the message thread starts the active rate at once; a request from any
    other thread, and any request made while processing audio, only stores two flags (no lock,
    no allocation, no message) and is found by the next tick.

    Built and destroyed on any thread: the timer only ever runs and is deleted on the message
    thread, and a callback that is running when its registration or the tick goes away has
    returned before they are gone. Without a message manager (the console tool) nothing ticks
    by itself; call tickNow.
*/
class InstanceTick
{
public:
    /** Message thread. Does the pending work; returns true to be called on the next tick too. */
    using Callback = std::function<bool()>;

private:
    struct Core;
    struct Entry;

public:

    enum class Cadence
    {
        whenRequested, // after requestTick, and while the last call returned true
        everyTick      // on every tick, at rest too: keeps the tick watching at watchIntervalMs
    };

    class Registration
    {
    public:
        Registration() = default;
        /** Any thread. */
        Registration (InstanceTick&, Callback, Cadence = Cadence::whenRequested);
        /** Leaves the tick; a call of the callback in progress on another thread has returned
            when this does. Any thread. */
        ~Registration();

        Registration (Registration&&) noexcept;
        Registration& operator= (Registration&&) noexcept;

        /** Any thread: the callback runs on a coming tick. On the message thread the active
            rate starts at once, which takes JUCE's timer lock; elsewhere it only stores two
            flags. */
        void requestTick() const noexcept;

        /** For code that processes audio, whatever thread runs it (a host may process on its
            message thread): never locks or allocates, only stores the flags; the next tick,
            at rest too, finds them. */
        void requestTickFromAudioThread() const noexcept;

        /** Leaves the tick now. */
        void reset();

        bool isRegistered() const noexcept { return entry != nullptr; }
        bool isWith (const InstanceTick&) const noexcept;

    private:
        std::shared_ptr<Core> core;
        std::shared_ptr<Entry> entry;
    };

    /** restIntervalMs: how often the tick looks for other threads' requests when nothing is
        pending and no every-tick callback is registered; 0 stops it then. */
    explicit InstanceTick (int restIntervalMs = 0);
    ~InstanceTick();

    /** Message thread: runs every callback with work now, as a tick does (tests, the console
        tool, the gallery). */
    void tickNow();

    /** The timer's period now: activeIntervalMs, the rest interval, or 0 when stopped. */
    int getIntervalMs() const noexcept;

    /** True on the thread the tick runs on. Lock-free; false until the message thread is
        known (the tick was built there, or has run once). */
    bool isMessageThread() const noexcept;

    /** How many ticks every tick of the process has run so far (the benchmarks of idle cost). */
    static juce::int64 getNumTicksRun() noexcept;

    /** The tick of widgets outside any plug-in instance (popup menus, the gallery, tests):
        it stops when nothing is pending. Message thread. */
    static InstanceTick& getFreeStanding();

    static constexpr int activeIntervalMs = 40;
    static constexpr int watchIntervalMs = 100;
    static constexpr int hangOverMs = 500;
    /** An instance's processor without editor: a few looks a second for other threads' notices. */
    static constexpr int processorRestIntervalMs = 333;

private:
    class Driver;
    std::shared_ptr<Core> core;
    Driver* driver = nullptr; // deleted on the message thread

    JUCE_DECLARE_NON_COPYABLE (InstanceTick)
};
}
