#pragma once

#include "core/DetachableWorker.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace corvel
{
/**
    Lists the sub-folders of folders, one level and hidden ones left out, through our own walk
    (corvel::folderscan, so a name that is not valid UTF-8 is skipped and links follow its
    rule) on a thread of its own, and hands each listing to the message thread in the order
    the folders were asked for. Given a lister, it hands over what the lister finds instead
    (a bank's presets), run on the same thread; a lister may hand over what it found so far
    while it goes on (rows that fill in as a bank is read), which reaches onPartlyListed.

    The thread runs from a request until the last listing was handed over, then stops; it
    stops with this object too, and a walk in progress then ends early. It is never killed: a
    listing that does not end within stopTimeoutMs (a read that blocks) is let go, finishes on
    its own and is handed to nobody, so the lister must own what it touches. Message thread only.
*/
class FolderListingThread : private juce::AsyncUpdater
{
public:
    /** The folder's sub-folders by name (numbers by value, letter case ignored), on the
        message thread. It may ask for more listings, or delete this object. */
    using Listed = std::function<void (const juce::File& folder, const juce::Array<juce::File>& subFolders)>;

    /** What a folder's listing found so far, handed over from the listing thread. */
    using SoFar = std::function<void (const juce::Array<juce::File>& foundSoFar)>;

    /** What a folder's listing holds, on the listing thread; it should end early once
        shouldStop returns true. It may call soFar with what it found until then. */
    using Lister = std::function<juce::Array<juce::File> (const juce::File& folder, const std::function<bool()>& shouldStop,
                                                          const SoFar& soFar)>;

    /** What a listing under way found so far, on the message thread, before the listing
        itself; a listing cut short hands over nothing more. */
    std::function<void (const juce::File& folder, const juce::Array<juce::File>& foundSoFar)> onPartlyListed;

    FolderListingThread (const juce::String& threadName, Listed onListed, Lister lister = {});
    ~FolderListingThread() override;

    /** Lists the folder; a request for it that still waits is not made twice, while one
        being listed right now is listed again (the folder may have changed since). */
    void request (const juce::File& folder);

    /** True from a request until its listing was handed over. */
    bool isBusy() const;
    /** True while a listing of the folder is still to be handed over: asked for, under way, or
        waiting to be handed over. */
    bool isToCome (const juce::File& folder) const;
    bool isRunning() const noexcept { return worker.isRunning(); }

    /** The sub-folders as the thread lists them, in NameCollation's order. Any thread. */
    static juce::Array<juce::File> listSubFolders (const juce::File& folder, std::function<bool()> shouldStop = {});

    static constexpr int stopTimeoutMs = DetachableWorker::defaultWaitMs;

private:
    struct Queue;

    void stopListing();
    void handleAsyncUpdate() override;

    const Listed onListed;
    // Shared with the listing job, which may outlive this object.
    const std::shared_ptr<Queue> queue;
    DetachableWorker worker;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FolderListingThread)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderListingThread)
};
}
