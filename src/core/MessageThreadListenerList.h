#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace corvel
{
/**
    A listener list whose listeners (editor code) hear of calls on the message thread only:
    at once when called there or where no message thread exists, else through a message
    posted there, as when a host restores a state on its own thread. A posted call that runs
    after the owner detached the list is dropped.

    Threads: add, remove, contains, clear and call from any thread but the audio thread. The
    list is read and changed under a lock of its own, held while the listeners are called: a
    host that builds the plug-in on its own thread adds listeners while the message thread
    delivers what the building posted, and a listener removed on another thread is no longer
    being called once remove returns. A call off the message thread only posts, taking no lock
    of the list; off the message thread, add and remove must not be called with a lock held
    that a listener takes.
*/
template <typename ListenerType>
class MessageThreadListenerList
{
public:
    MessageThreadListenerList() { guard->list = &listeners; }
    ~MessageThreadListenerList() { detach(); }

    /** Drops the calls still posted, and any posted later; the owner's destructor calls it first. */
    void detach()
    {
        const juce::ScopedLock sl (guard->lock);
        guard->list = nullptr;
    }

    void add (ListenerType* listener)
    {
        const juce::ScopedLock sl (guard->lock);
        listeners.add (listener);
    }

    void remove (ListenerType* listener)
    {
        const juce::ScopedLock sl (guard->lock);
        listeners.remove (listener);
    }

    bool contains (ListenerType* listener) const
    {
        const juce::ScopedLock sl (guard->lock);
        return listeners.contains (listener);
    }

    void clear()
    {
        const juce::ScopedLock sl (guard->lock);
        listeners.clear();
    }

    template <typename Callback>
    void call (Callback&& callback)
    {
        if (juce::MessageManager::existsAndIsCurrentThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        {
            const juce::ScopedLock sl (guard->lock);
            listeners.call (std::forward<Callback> (callback));
            return;
        }

        juce::MessageManager::callAsync ([g = guard, call = std::function<void (ListenerType&)> (std::forward<Callback> (callback))]
        {
            const juce::ScopedLock sl (g->lock);

            if (g->list != nullptr)
                g->list->call (call);
        });
    }

private:
    struct Guard
    {
        juce::CriticalSection lock;
        juce::ListenerList<ListenerType>* list = nullptr;
    };

    juce::ListenerList<ListenerType> listeners;
    std::shared_ptr<Guard> guard = std::make_shared<Guard>();

    JUCE_DECLARE_NON_COPYABLE (MessageThreadListenerList)
};
}
