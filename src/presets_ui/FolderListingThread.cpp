/*
 * Builds the listing thread's work. Without a given lister, it lists one level of sub-folders
 * through folderscan. listSubFolders reduces the sorted entries of listSubFolderEntries to plain
 * files.
 */
#include "presets_ui/FolderListingThread.h"
#include "core/platform/NameCollation.h"

#include <utility>

namespace corvel
{
FolderListingThread::FolderListingThread (const juce::String& threadName, Listed callback, Lister lister)
    : ListingThread (threadName, std::move (callback),
                     lister != nullptr ? std::move (lister)
                                       : [] (const juce::File& folder, const std::function<bool()>& shouldStop, const SoFar&)
                                         { return listSubFolders (folder, shouldStop); })
{
}

juce::Array<juce::File> FolderListingThread::listSubFolders (const juce::File& folder, std::function<bool()> shouldStop)
{
    juce::Array<juce::File> subFolders;

    for (auto& entry : listSubFolderEntries (folder, std::move (shouldStop)))
        subFolders.add (entry.file);

    return subFolders;
}

juce::Array<folderscan::Entry> FolderListingThread::listSubFolderEntries (const juce::File& folder, std::function<bool()> shouldStop)
{
    folderscan::Options options;
    options.what = folderscan::What::folders;
    options.searchSubFolders = false;
    // Handed to the scan so that a stop requested mid-walk cuts it short.
    options.shouldStop = std::move (shouldStop);
    auto subFolders = folderscan::scan (folder, options);

    struct ByName
    {
        int compareElements (const folderscan::Entry& a, const folderscan::Entry& b) const
        {
            // Total: the scan's order is the file system's, and names equal but for letter
            // case keep one order all the same.
            return NameCollation::compare (a.file.getFileName(), b.file.getFileName());
        }
    };

    ByName order;
    // Listings of one folder always come in the same order. FolderTreeItem::rebuildSubItems relies
    // on that when it matches items to entries by position.
    subFolders.sort (order);
    return subFolders;
}
}
