#include "presets_ui/FolderListingThread.h"
#include "core/platform/FolderScan.h"

namespace corvel
{
FolderListingThread::FolderListingThread (const juce::String& threadName, Listed callback, Lister listFolder)
    : juce::Thread (threadName), onListed (std::move (callback)), lister (std::move (listFolder))
{
}

FolderListingThread::~FolderListingThread()
{
    stopThread (stopTimeoutMs);
    cancelPendingUpdate();
}

void FolderListingThread::request (const juce::File& folder)
{
    {
        const juce::ScopedLock sl (lock);

        if (waitingPaths.insert (folder.getFullPathName()).second)
            waiting.push_back (folder);
    }

    startThread();
    notify();
}

bool FolderListingThread::isBusy() const
{
    const juce::ScopedLock sl (lock);
    return listing || ! waiting.empty() || ! listed.empty();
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
            // The scan's order is the file system's: names equal but for letter case keep one
            // order all the same.
            const auto natural = a.getFileName().compareNatural (b.getFileName());
            return natural != 0 ? natural : a.getFileName().compare (b.getFileName());
        }
    };

    ByName order;
    subFolders.sort (order);
    return subFolders;
}

void FolderListingThread::run()
{
    while (! threadShouldExit())
    {
        juce::File folder;

        {
            const juce::ScopedLock sl (lock);

            if (! waiting.empty())
            {
                folder = waiting.front();
                waiting.pop_front();
                waitingPaths.erase (folder.getFullPathName());
                listing = true;
            }
        }

        // A request made after the queue was found empty has notified already.
        if (folder == juce::File())
        {
            wait (-1);
            continue;
        }

        const std::function<bool()> shouldStop = [this] { return threadShouldExit(); };
        auto subFolders = lister != nullptr ? lister (folder, shouldStop) : listSubFolders (folder, shouldStop);

        {
            const juce::ScopedLock sl (lock);
            listing = false;

            // A walk cut short lists nothing worth showing.
            if (! threadShouldExit())
                listed.push_back ({ folder, std::move (subFolders) });
        }

        triggerAsyncUpdate();
    }
}

bool FolderListingThread::takeListing (Listing& next)
{
    const juce::ScopedLock sl (lock);

    if (listed.empty())
        return false;

    next = std::move (listed.front());
    listed.pop_front();
    return true;
}

void FolderListingThread::handleAsyncUpdate()
{
    const juce::WeakReference<FolderListingThread> self (this);
    Listing next;

    // One at a time, so that isBusy stays true until the last one has been handed over.
    while (takeListing (next))
    {
        onListed (next.folder, next.subFolders);

        if (self == nullptr)
            return;
    }

    if (! isBusy())
        stopThread (stopTimeoutMs);
}
}
