#pragma once

#include <functional>
#include <utility>

namespace corvel
{
/**
    A listener's hold on one event of a MessageThreadBroadcaster: the callback is heard while
    the subscription lives, and destroying it (or reset) unsubscribes. Moving hands the hold
    over. Made, moved and destroyed on the message thread, where the calls arrive, or on the
    thread that builds or destroys its owner.
*/
class ScopedSubscription
{
public:
    ScopedSubscription() = default;
    explicit ScopedSubscription (std::function<void()> unsubscribe) : unsubscriber (std::move (unsubscribe)) {}
    ~ScopedSubscription() { reset(); }

    ScopedSubscription (ScopedSubscription&& other) noexcept : unsubscriber (std::exchange (other.unsubscriber, {})) {}

    ScopedSubscription& operator= (ScopedSubscription&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            unsubscriber = std::exchange (other.unsubscriber, {});
        }

        return *this;
    }

    ScopedSubscription (const ScopedSubscription&) = delete;
    ScopedSubscription& operator= (const ScopedSubscription&) = delete;

    /** Unsubscribes now; nothing is heard afterwards. */
    void reset()
    {
        if (auto unsubscribe = std::exchange (unsubscriber, {}))
            unsubscribe();
    }

    bool isSubscribed() const noexcept { return static_cast<bool> (unsubscriber); }

private:
    std::function<void()> unsubscriber;
};
}
