#pragma once

#include "core/ThreadRules.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace corvel
{
/**
    A listener list whose listeners (editor code) hear of calls on the message thread only:
    at once when called there or where no message thread exists, else through a message
    posted there, as when a host restores a state on its own thread. A posted call that runs
    after the owner detached the list is dropped. The listeners are called from the last added
    to the first; one may remove itself or others while it is called (those removed are not
    called), and one added meanwhile hears the next call.

    Threads: add, remove, contains, clear and call from any thread but the audio thread: a
    host that builds the plug-in on its own thread adds listeners while the message thread
    delivers what the building posted. The list is read and changed under a lock of its own
    that is never held while a listener runs, so a call may come with any lock held and a
    listener may take any lock. A listener is removed off the message thread only while the
    message thread is kept out (a host destroying the plug-in holds it), since a call already
    under way may still reach it.
*/
template <typename ListenerType>
class MessageThreadListenerList
{
public:
    MessageThreadListenerList() { guard->owner = this; }
    ~MessageThreadListenerList() { detach(); }

    /** Drops the calls still posted, and any posted later; the owner's destructor calls it first. */
    void detach()
    {
        const juce::ScopedLock sl (guard->lock);
        guard->owner = nullptr;
    }

    void add (ListenerType* listener)
    {
        jassert (listener != nullptr);
        jassert (! threadrules::isAudioThread());

        const juce::ScopedLock sl (listenersLock);
        listeners.addIfNotAlreadyThere (listener);
    }

    void remove (ListenerType* listener)
    {
        // Off the message thread only while it is kept out: a call under way there may still
        // reach the listener.
        jassert (! threadrules::isAudioThread());
        jassert (threadrules::isMessageThread());

        const juce::ScopedLock sl (listenersLock);
        listeners.removeFirstMatchingValue (listener);
    }

    bool contains (ListenerType* listener) const
    {
        jassert (! threadrules::isAudioThread());

        const juce::ScopedLock sl (listenersLock);
        return listeners.contains (listener);
    }

    void clear()
    {
        jassert (! threadrules::isAudioThread());

        const juce::ScopedLock sl (listenersLock);
        listeners.clear();
    }

    template <typename Callback>
    void call (Callback&& callback)
    {
        jassert (! threadrules::isAudioThread());

        if (juce::MessageManager::existsAndIsCurrentThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        {
            callEach (callback);
            return;
        }

        juce::MessageManager::callAsync ([g = guard, call = std::function<void (ListenerType&)> (std::forward<Callback> (callback))]
        {
            const juce::ScopedLock sl (g->lock);

            if (auto* owner = g->owner.load())
                owner->callEach (call);
        });
    }

private:
    struct Guard
    {
        juce::CriticalSection lock;
        // Written under lock; read without it by a call on its own thread, to stop when a
        // listener destroyed the list.
        std::atomic<MessageThreadListenerList*> owner { nullptr };
    };

    /** The listeners there are now, each unless removed by the time its turn comes. */
    template <typename Callback>
    void callEach (Callback& callback)
    {
        const auto held = guard;
        juce::Array<ListenerType*> now;

        {
            const juce::ScopedLock sl (listenersLock);
            now = listeners;
        }

        for (int i = now.size(); --i >= 0;)
        {
            if (held->owner.load() != this)
                return;

            if (auto* listener = now.getUnchecked (i); contains (listener))
                callback (*listener);
        }
    }

    mutable juce::CriticalSection listenersLock;
    juce::Array<ListenerType*> listeners;
    std::shared_ptr<Guard> guard = std::make_shared<Guard>();

    JUCE_DECLARE_NON_COPYABLE (MessageThreadListenerList)
};
}
