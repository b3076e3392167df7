#pragma once

#include "core/platform/FolderScan.h"
#include "presets_ui/ListingThread.h"

namespace corvel
{
/**
    Lists the sub-folders of folders, one level and hidden ones left out, through our own walk
    (corvel::folderscan, so a name that is not valid UTF-8 is skipped and links follow its
    rule) on a thread of its own (see ListingThread), and hands each listing to the message
    thread in the order the folders were asked for. Given a lister, it hands over what the
    lister finds instead (a bank's presets), run on the same thread. Message thread only.
*/
class FolderListingThread : public ListingThread<juce::Array<juce::File>>
{
public:
    FolderListingThread (const juce::String& threadName, Listed onListed, Lister lister = {});

    /** The sub-folders as the thread lists them, in NameCollation's order. Any thread. */
    static juce::Array<juce::File> listSubFolders (const juce::File& folder, std::function<bool()> shouldStop = {});

    /** The folder's sub-folders as folderscan found them (links resolved in each entry's
        realFile), in NameCollation's order. Any thread. */
    static juce::Array<folderscan::Entry> listSubFolderEntries (const juce::File& folder, std::function<bool()> shouldStop = {});

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderListingThread)
};
}
