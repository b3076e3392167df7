#include "presets_ui/FolderListingThread.h"
#include "core/platform/FolderScan.h"
#include "core/platform/NameCollation.h"
#include "core/ThreadRules.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <set>
#include <utility>

namespace corvel
{
/** What the owner and its listing job share: the job may run on after the owner went. */
struct FolderListingThread::Queue
{
    struct Listing
    {
        juce::File folder;
        juce::Array<juce::File> subFolders;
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

            const SoFar soFar = [this, &folder, &shouldStop] (const juce::Array<juce::File>& found)
            {
                const juce::ScopedLock sl (lock);

                if (shouldStop())
                    return;

                listed.push_back ({ folder, found, true });

                if (owner != nullptr)
                    owner->triggerAsyncUpdate();
            };

            auto subFolders = lister != nullptr ? lister (folder, shouldStop, soFar) : listSubFolders (folder, shouldStop);

            const juce::ScopedLock sl (lock);

            // A walk cut short lists nothing worth showing.
            if (shouldStop())
                return;

            listing = false;
            listingPath = {};
            listed.push_back ({ folder, std::move (subFolders) });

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
    bool listing = false;
    juce::String listingPath;
    bool jobActive = false;
    // Cleared (under the lock) when the owner goes, so a job let go never reaches it.
    juce::AsyncUpdater* owner = nullptr;
};

FolderListingThread::FolderListingThread (const juce::String& threadName, Listed callback, Lister listFolder)
    : onListed (std::move (callback)), queue (std::make_shared<Queue> (std::move (listFolder))), worker (threadName)
{
    jassert (threadrules::isMessageThread());
    queue->owner = this;
}

FolderListingThread::~FolderListingThread()
{
    jassert (threadrules::isMessageThread());

    {
        const juce::ScopedLock sl (queue->lock);
        queue->owner = nullptr;
    }

    stopListing();
    cancelPendingUpdate();
}

void FolderListingThread::request (const juce::File& folder)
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

void FolderListingThread::stopListing()
{
    {
        const juce::ScopedLock sl (queue->lock);
        ++queue->generation;
        queue->jobActive = false;
        queue->listing = false;
    }

    worker.stop (stopTimeoutMs);
}

bool FolderListingThread::isBusy() const
{
    jassert (threadrules::isMessageThread());

    const juce::ScopedLock sl (queue->lock);
    return queue->listing || ! queue->waiting.empty() || ! queue->listed.empty();
}

bool FolderListingThread::isToCome (const juce::File& folder) const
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

juce::Array<juce::File> FolderListingThread::listSubFolders (const juce::File& folder, std::function<bool()> shouldStop)
{
    folderscan::Options options;
    options.what = folderscan::What::folders;
    options.searchSubFolders = false;
    options.shouldStop = std::move (shouldStop);

    juce::Array<juce::File> subFolders;

    for (auto& entry : folderscan::scan (folder, options))
        subFolders.add (entry.file);

    struct ByName
    {
        int compareElements (const juce::File& a, const juce::File& b) const
        {
            // Total: the scan's order is the file system's, and names equal but for letter
            // case keep one order all the same.
            return NameCollation::compare (a.getFileName(), b.getFileName());
        }
    };

    ByName order;
    subFolders.sort (order);
    return subFolders;
}

void FolderListingThread::handleAsyncUpdate()
{
    const juce::WeakReference<FolderListingThread> self (this);
    Queue::Listing next;

    // One at a time, so that isBusy stays true until the last one has been handed over.
    while (queue->takeListing (next))
    {
        if (next.partial)
        {
            if (onPartlyListed != nullptr)
                onPartlyListed (next.folder, next.subFolders);
        }
        else
        {
            onListed (next.folder, next.subFolders);
        }

        if (self == nullptr)
            return;
    }

    // The job found nothing left, or is about to: it returns at once.
    if (! isBusy())
        stopListing();
}
}
