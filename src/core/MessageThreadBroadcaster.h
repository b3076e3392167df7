#pragma once

#include "core/MessageThreadListenerList.h"
#include "core/ScopedSubscription.h"

#include <functional>
#include <memory>

namespace corvel
{
/**
    One event and the callbacks subscribed to it. A subscriber hears on the message thread
    only: at once when sent there or where no message thread exists, else through a message
    posted there, which reaches the subscribers of the moment it runs (see
    MessageThreadListenerList). The callbacks run from the last subscribed to the first; one
    may unsubscribe itself or others while it runs.

    Subscribe and unsubscribe on the message thread, or on a host's thread while it builds or
    destroys the plug-in (see MessageThreadListenerList); send from any thread but the audio
    thread. The owner detaches it first thing in its destructor, dropping what is still posted.
*/
template <typename... Args>
class MessageThreadBroadcaster
{
public:
    using Callback = std::function<void (Args...)>;

    MessageThreadBroadcaster() = default;
    ~MessageThreadBroadcaster() { detach(); }

    /** Calls the callback on the message thread each time the event is sent, until the
        subscription is destroyed. */
    [[nodiscard]] ScopedSubscription subscribeOnMessageThread (Callback callback)
    {
        auto subscriber = std::make_shared<Subscriber> (std::move (callback));
        core->subscribers.add (subscriber.get());

        return ScopedSubscription ([weakCore = std::weak_ptr<Core> (core), subscriber]
                                   {
                                       if (auto alive = weakCore.lock())
                                           alive->subscribers.remove (subscriber.get());
                                   });
    }

    void send (Args... args)
    {
        // Held through the call: a callback may end its own subscription.
        core->subscribers.call ([=] (Subscriber& s)
                                {
                                    const auto held = s.shared_from_this();
                                    held->callback (args...);
                                });
    }

    /** Drops the calls still posted, and any sent later. */
    void detach() { core->subscribers.detach(); }

private:
    struct Subscriber : std::enable_shared_from_this<Subscriber>
    {
        explicit Subscriber (Callback c) : callback (std::move (c)) {}
        const Callback callback;
    };

    struct Core
    {
        MessageThreadListenerList<Subscriber> subscribers;
    };

    std::shared_ptr<Core> core = std::make_shared<Core>();

    JUCE_DECLARE_NON_COPYABLE (MessageThreadBroadcaster)
};
}
