#pragma once

#include "core/InstanceTick.h"
#include "core/ThreadRules.h"

#include <atomic>
#include <optional>
#include <type_traits>

namespace corvel
{
/**
    A value another thread leaves for the message thread: the newest one posted, taken there
    once. PendingValue<> carries no value: a notice that something changed and is to be looked
    at again.

    Threads:
    - post: any thread. The value and its pending mark are one lock-free atomic, stored in one
      go: no lock, no allocation. It then wakes the message thread as the value was built to:
      - through the instance tick, the registration whose callback takes the value:
        TickWake::fromAnyThread asks with requestTick (on the message thread the active rate
        starts at once), TickWake::fromAudioThread with requestTickFromAudioThread (two
        flags, for code that processes audio, whatever thread runs it);
      - through a posted message, the juce::AsyncUpdater whose handleAsyncUpdate takes it: it
        runs after the messages posted before it, as a restore on a host's thread needs.
        Posting a message may lock and allocate: never from the audio thread;
      - not at all, built without a wake: its owner wakes the message thread itself, through
        another crossing, right after the post.
    - take: the message thread. It gives the value posted last since the last take, once; a
      value posted meanwhile waits for the next take, never lost nor given twice.
    - discard and isPending: any thread.

    The registration or updater given outlives every post.
*/
template <typename Value = void>
class PendingValue
{
    static constexpr bool isNotice = std::is_void_v<Value>;
    using Stored = std::conditional_t<isNotice, bool, Value>;

    struct Slot
    {
        Stored value;
        bool pending;
    };

    static_assert (std::is_trivially_copyable_v<Stored>, "a pending value crosses threads as plain bytes");
    static_assert (std::atomic<Slot>::is_always_lock_free, "a pending value is posted without a lock");

public:
    enum class TickWake
    {
        fromAnyThread,   // InstanceTick::Registration::requestTick
        fromAudioThread  // InstanceTick::Registration::requestTickFromAudioThread
    };

    /** Woken by its owner (see above). */
    PendingValue() noexcept = default;

    /** Woken through the instance tick. */
    PendingValue (const InstanceTick::Registration& tickToWake, TickWake how) noexcept
        : tick (&tickToWake), tickFromAudioThread (how == TickWake::fromAudioThread)
    {
    }

    /** Woken through a posted message; not for the audio thread. */
    explicit PendingValue (juce::AsyncUpdater& updaterToTrigger) noexcept : updater (&updaterToTrigger) {}

    /** Any thread: leaves the value, replacing one still pending, and wakes the message thread. */
    template <typename V = Value, std::enable_if_t<! std::is_void_v<V>, int> = 0>
    void post (V value) noexcept
    {
        slot.store ({ value, true });
        wake();
    }

    /** Any thread: raises the notice and wakes the message thread. */
    template <typename V = Value, std::enable_if_t<std::is_void_v<V>, int> = 0>
    void post() noexcept
    {
        slot.store ({ true, true });
        wake();
    }

    /** Message thread: the value posted last, or nothing when none waits (for PendingValue<>:
        whether the notice was raised). */
    std::conditional_t<isNotice, bool, std::optional<Value>> take() noexcept
    {
        jassert (threadrules::isMessageThread());

        // A plain load first: most looks find nothing, and spare the exchange.
        if (! isPending())
            return {};

        const auto taken = slot.exchange ({ Stored {}, false });

        if constexpr (isNotice)
            return taken.pending;
        else
            return taken.pending ? std::optional<Value> (taken.value) : std::nullopt;
    }

    /** Any thread: forgets a value still pending (one posted later waits again). A restore on
        a host's thread drops so the notices of its own changes. */
    void discard() noexcept { slot.store ({ Stored {}, false }); }

    /** Any thread. */
    bool isPending() const noexcept { return slot.load().pending; }

private:
    void wake() const noexcept
    {
        if (tick != nullptr)
        {
            if (tickFromAudioThread)
                tick->requestTickFromAudioThread();
            else
                tick->requestTick();
        }
        else if (updater != nullptr)
        {
            jassert (! threadrules::isAudioThread());
            updater->triggerAsyncUpdate();
        }
    }

    std::atomic<Slot> slot { Slot { Stored {}, false } };
    const InstanceTick::Registration* const tick = nullptr;
    const bool tickFromAudioThread = false;
    juce::AsyncUpdater* const updater = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PendingValue)
};
}
