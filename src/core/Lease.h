#pragma once

#include "core/ThreadRules.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace corvel
{
/**
    An object lent to work on another thread by an owner who may go first. The worker reaches
    the object only through use; the owner takes it back before the object can go, which waits
    for a use under way to end, and no use starts after. A worker that uses the object in many
    short steps asks isWanted between them, so taking it back waits for one step, not the whole
    job:

        auto lent = std::make_shared<Lease<Manager>> (manager);       // owner
        worker ([lent] { while (! lent->isWanted() && lent->use ([] (Manager& m) { ... })) ... });
        lent->takeBack();                                               // owner, before it goes
*/
template <typename Object>
class Lease
{
public:
    explicit Lease (Object& lent) noexcept : object (&lent) {}

    /** Calls useObject (Object&) and returns true while the object is lent; false, without a
        call, once it was taken back. Any thread; keep each use short. */
    template <typename Use>
    bool use (Use&& useObject) const
    {
        const std::shared_lock<std::shared_mutex> held (lock);

        if (object == nullptr)
            return false;

        const threadrules::UseScope inside (this);
        useObject (*object);
        return true;
    }

    /** True once the owner asks for the object back: a worker should stop using it. */
    bool isWanted() const noexcept { return wanted.load(); }

    /** Ends the lease: waits for a use under way, after which none starts. The owner's
        thread, never from inside a use. */
    void takeBack() noexcept
    {
        // From inside a use the wait below would never end.
        jassert (! threadrules::isInsideUseOf (this));

        wanted.store (true);
        const std::unique_lock<std::shared_mutex> held (lock);
        object = nullptr;
    }

private:
    // Of the standard library, as everything a worker may hold after its owner went: JUCE
    // counts its own objects still alive at exit as leaks, and a worker let go in a read that
    // never returns holds its lease to the end.
    mutable std::shared_mutex lock;
    Object* object;
    std::atomic<bool> wanted { false };

    JUCE_DECLARE_NON_COPYABLE (Lease)
};
}
