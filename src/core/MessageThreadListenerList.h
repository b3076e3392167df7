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

    void add (ListenerType* listener) { listeners.add (listener); }
    void remove (ListenerType* listener) { listeners.remove (listener); }
    bool contains (ListenerType* listener) const { return listeners.contains (listener); }
    void clear() { listeners.clear(); }

    template <typename Callback>
    void call (Callback&& callback)
    {
        if (juce::MessageManager::existsAndIsCurrentThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        {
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
