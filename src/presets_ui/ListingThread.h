#pragma once

#include "core/DetachableWorker.h"
#include "core/ThreadRules.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace corvel
{
/**
    Lists folders (or looks at files) on a thread of its own through a lister, and hands what
    the lister found (a Found) for each to the message thread, in the order they were asked
    for; a lister may hand over what it found so far while it goes on (rows that fill in as a
    bank is read), which reaches onPartlyListed.

    The thread runs from a request until the last listing was handed over, then stops; it
    stops with this object too, and a listing in progress then ends early. It is never killed:
    a listing that does not end within stopTimeoutMs (a read that blocks) is let go, finishes
    on its own and is handed to nobody, so the lister must own what it touches. Message thread
    only.
*/
template <typename Found>
class ListingThread : private juce::AsyncUpdater
{
public:
    /** What was found for the folder, on the message thread. It may ask for more listings, or
        delete this object. */
    using Listed = std::function<void (const juce::File& folder, const Found& found)>;

    /** What a folder's listing found so far, handed over from the listing thread. */
    using SoFar = std::function<void (const Found& foundSoFar)>;

    /** What is found for a folder, on the listing thread; it should end early once shouldStop
        returns true. It may call soFar with what it found until then. */
    using Lister = std::function<Found (const juce::File& folder, const std::function<bool()>& shouldStop, const SoFar& soFar)>;

    /** What a listing under way found so far, on the message thread, before the listing
        itself; a listing cut short hands over nothing more. */
    std::function<void (const juce::File& folder, const Found& foundSoFar)> onPartlyListed;

    ListingThread (const juce::String& threadName, Listed listed, Lister lister)
        : onListed (std::move (listed)), queue (std::make_shared<Queue> (std::move (lister))), worker (threadName)
    {
        jassert (threadrules::isMessageThread());
        queue->owner = this;
    }

    ~ListingThread() override
    {
        jassert (threadrules::isMessageThread());

        {
            const juce::ScopedLock sl (queue->lock);
            queue->owner = nullptr;
        }

        stopListing();
        cancelPendingUpdate();
    }

    /** Lists the folder; a request for it that still waits is not made twice, while one
        being listed right now is listed again (the folder may have changed since). */
    void request (const juce::File& folder)
    {
        jassert (threadrules::isMessageThread());

        std::uint64_t job = 0;

        {
            const juce::ScopedLock sl (queue->lock);

            if (queue->waitingPaths.insert (folder.getFullPathName()).second)
                queue->waiting.push_back (folder);

            // A running job takes it from the queue.
            if (queue->jobActive)
                return;

            queue->jobActive = true;
            job = ++queue->generation;
        }

        // The job before, if any, found nothing left and has returned or is about to.
        const auto started = worker.start ([state = queue, job] (const DetachableWorker::ShouldStop& shouldStop)
                                           { state->listAll (job, shouldStop); },
                                           {});

        if (! started)
        {
            // Nothing will list them: say so by not being busy.
            const juce::ScopedLock sl (queue->lock);
            queue->waiting.clear();
            queue->waitingPaths.clear();
            queue->jobActive = false;
        }
    }

    /** True from a request until its listing was handed over. */
    bool isBusy() const
    {
        jassert (threadrules::isMessageThread());

        const juce::ScopedLock sl (queue->lock);
        return queue->listing || ! queue->waiting.empty() || ! queue->listed.empty();
    }

    /** True while a listing of the folder is still to be handed over: asked for, under way, or
        waiting to be handed over. */
    bool isToCome (const juce::File& folder) const
    {
        jassert (threadrules::isMessageThread());

        const auto path = folder.getFullPathName();
        const juce::ScopedLock sl (queue->lock);

        if (queue->waitingPaths.count (path) != 0 || (queue->listing && queue->listingPath == path))
            return true;

        for (auto& listing : queue->listed)
            if (! listing.partial && listing.folder.getFullPathName() == path)
                return true;

        return false;
    }

    bool isRunning() const noexcept { return worker.isRunning(); }

    static constexpr int stopTimeoutMs = DetachableWorker::defaultWaitMs;

private:
    /** What the owner and its listing job share: the job may run on after the owner went. */
    struct Queue
    {
        struct Listing
        {
            juce::File folder;
            Found found {};
            // What the lister found so far; the listing itself follows.
            bool partial = false;
        };

        explicit Queue (Lister listFolder) : lister (std::move (listFolder)) {}

        /** The job: lists what waits until nothing does, or until a later job or a stop took
            over (the generation moved on), after which it touches nothing but this. */
        void listAll (std::uint64_t job, const DetachableWorker::ShouldStop& workerShouldStop)
        {
            const std::function<bool()> shouldStop = [this, job, &workerShouldStop]
            {
                return workerShouldStop() || generation.load() != job;
            };

            for (;;)
            {
                juce::File folder;

                {
                    const juce::ScopedLock sl (lock);

                    if (shouldStop())
                        return;

                    if (waiting.empty())
                    {
                        // Seen under the lock, so a request made from now on starts a new job.
                        jobActive = false;
                        return;
                    }

                    folder = waiting.front();
                    waiting.pop_front();
                    waitingPaths.erase (folder.getFullPathName());
                    listing = true;
                    listingPath = folder.getFullPathName();
                }

                const SoFar soFar = [this, &folder, &shouldStop] (const Found& foundSoFar)
                {
                    const juce::ScopedLock sl (lock);

                    if (shouldStop())
                        return;

                    listed.push_back ({ folder, foundSoFar, true });

                    if (owner != nullptr)
                        owner->triggerAsyncUpdate();
                };

                auto found = lister (folder, shouldStop, soFar);

                const juce::ScopedLock sl (lock);

                // A walk cut short lists nothing worth showing.
                if (shouldStop())
                    return;

                listing = false;
                listingPath = {};
                listed.push_back ({ folder, std::move (found) });

                if (owner != nullptr)
                    owner->triggerAsyncUpdate();
            }
        }

        bool takeListing (Listing& next)
        {
            const juce::ScopedLock sl (lock);

            if (listed.empty())
                return false;

            next = std::move (listed.front());
            listed.pop_front();
            return true;
        }

        const Lister lister;
        // Moved on by the message thread whenever a job starts or is stopped; a job whose number
        // it no longer is hands nothing over and takes nothing more.
        std::atomic<std::uint64_t> generation { 0 };

        juce::CriticalSection lock;
        std::deque<juce::File> waiting;
        std::set<juce::String> waitingPaths;
        std::deque<Listing> listed;
        bool listing = false, jobActive = false;
        juce::String listingPath;
        // Cleared (under the lock) when the owner goes, so a job let go never reaches it.
        juce::AsyncUpdater* owner = nullptr;
    };

    void stopListing()
    {
        {
            const juce::ScopedLock sl (queue->lock);
            ++queue->generation;
            queue->jobActive = false;
            queue->listing = false;
        }

        worker.stop (stopTimeoutMs);
    }

    void handleAsyncUpdate() override
    {
        const juce::WeakReference<ListingThread> self (this);
        typename Queue::Listing next;

        // One at a time, so that isBusy stays true until the last one has been handed over.
        while (queue->takeListing (next))
        {
            if (next.partial)
            {
                if (onPartlyListed != nullptr)
                    onPartlyListed (next.folder, next.found);
            }
            else
            {
                onListed (next.folder, next.found);
            }

            if (self == nullptr)
                return;
        }

        // The job found nothing left, or is about to: it returns at once.
        if (! isBusy())
            stopListing();
    }

    const Listed onListed;
    // Shared with the listing job, which may outlive this object.
    const std::shared_ptr<Queue> queue;
    DetachableWorker worker;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ListingThread)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListingThread)
};
}
