#pragma once

#include "core/InstanceTick.h"
#include "core/ThreadRules.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace corvel
{
/**
    Hands the newest of a series of objects to one reading thread (the audio thread), and
    frees the ones it replaced on the owner's thread (the message thread), never on the reader.

    Threads:
    - The owner (the message thread; also whoever builds or destroys the owner) publishes
      objects it made, and frees the retired ones with freeRetired, showing each to the
      function given first. It may read the object it published last (getPublished) and the
      one the reader took last (getInUse) while the reader uses them: both stay alive until
      the owner next frees retired objects. Objects the reader uses change only through
      atomics of their own.
    - The reader (one thread at a time) calls acquire, which takes the newest object when one
      was published since and keeps it until a newer one comes. acquire never locks,
      allocates, frees or posts a message: the object it lets go of is retired (a lock-free
      list) and, when a tick registration was given, it asks for a tick from the audio thread,
      whose callback frees it. An object published and replaced before the reader took it is
      retired by publish.
    - clear and the destructor: once the reader has stopped for good; they free everything.
*/
template <typename Object>
class NewestObjectHandover
{
public:
    /** Retired objects wait for the owner's next freeRetired. */
    NewestObjectHandover() = default;

    /** The reader asks the registration for a tick whenever it retires an object; the
        callback calls freeRetired. Every object freed by freeRetired goes to beforeFree
        first, on the owner's thread (not at clear). */
    explicit NewestObjectHandover (const InstanceTick::Registration& tickToWake,
                                   std::function<void (Object&)> beforeFreeing = {})
        : tick (&tickToWake), beforeFree (std::move (beforeFreeing))
    {
    }

    ~NewestObjectHandover() { clear(); }

    //==============================================================================
    /** Owner: offers the object to the reader; one offered before and never taken is retired. */
    void publish (std::unique_ptr<Object> object)
    {
        jassert (! threadrules::isAudioThread());

        auto* node = new Node { std::move (object) };
        published.store (node);

        if (auto* dropped = offered.exchange (node))
            retire (dropped);
    }

    /** Owner: the object published last, or nullptr. */
    Object* getPublished() const noexcept
    {
        auto* node = published.load();
        return node != nullptr ? node->object.get() : nullptr;
    }

    /** Owner: the object the reader took last (older than getPublished while the reader has
        not come back since), or nullptr. */
    Object* getInUse() const noexcept
    {
        auto* node = inUse.load();
        return node != nullptr ? node->object.get() : nullptr;
    }

    /** Owner: frees what was retired, each shown to the function given at construction first. */
    void freeRetired()
    {
        jassert (! threadrules::isAudioThread());

        for (auto* node = retired.exchange (nullptr); node != nullptr;)
        {
            if (beforeFree)
                beforeFree (*node->object);

            delete std::exchange (node, node->nextRetired);
        }
    }

    /** Once the reader has stopped for good: frees every object. */
    void clear()
    {
        for (auto* node = retired.exchange (nullptr); node != nullptr;)
            delete std::exchange (node, node->nextRetired);

        delete offered.exchange (nullptr);
        delete std::exchange (readerNode, nullptr);
        readerObject = nullptr;
        inUse.store (nullptr);
        published.store (nullptr);
    }

    //==============================================================================
    /** Reader: the newest object (nullptr before the first is published). No lock, no
        allocation, no message. */
    Object* acquire() noexcept
    {
        // A plain load first: nearly every call finds nothing new, and the exchange (an
        // atomic read-modify-write) is only needed to take an object.
        if (offered.load (std::memory_order_relaxed) != nullptr)
            takeOffered();

        return readerObject;
    }

    /** Reader: what the last acquire gave. */
    Object* getAcquired() const noexcept { return readerObject; }

private:
    struct Node
    {
        std::unique_ptr<Object> object;
        Node* nextRetired = nullptr;
    };

    void takeOffered() noexcept
    {
        auto* next = offered.exchange (nullptr, std::memory_order_acq_rel);

        if (next == nullptr)
            return;

        auto* previous = std::exchange (readerNode, next);
        readerObject = next->object.get();
        // Told before the previous one is retired: once the owner has freed that one, it
        // reads the new one here.
        inUse.store (next);

        if (previous != nullptr)
        {
            retire (previous);

            if (tick != nullptr)
                tick->requestTickFromAudioThread();
        }
    }

    /** Reader or owner: a push onto the retired list, which only freeRetired empties. */
    void retire (Node* node) noexcept
    {
        auto* head = retired.load (std::memory_order_relaxed);

        do
            node->nextRetired = head;
        while (! retired.compare_exchange_weak (head, node, std::memory_order_release, std::memory_order_relaxed));
    }

    std::atomic<Node*> offered { nullptr };   // published, not taken yet
    std::atomic<Node*> published { nullptr }; // the owner's newest
    std::atomic<Node*> inUse { nullptr };     // the reader's, as the owner reads it
    std::atomic<Node*> retired { nullptr };   // let go of, to free
    Node* readerNode = nullptr;               // reader's
    Object* readerObject = nullptr;           // reader's

    const InstanceTick::Registration* const tick = nullptr;
    const std::function<void (Object&)> beforeFree;

    JUCE_DECLARE_NON_COPYABLE (NewestObjectHandover)
};
}
