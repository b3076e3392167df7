#pragma once

#include "presets_ui/FolderTreeItem.h"
#include "presets_ui/ListingThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace corvel
{
/**
    A tree of a folder and the folders below it, each a FolderTreeItem, drawn with the look's
    file-browser rows (the folder icon of its style's `folderIconStyle`) and telling the same
    listeners as a JUCE file tree. The folders are listed by our own walk (corvel::folderscan)
    on a thread of this tree, as items open: a name that is not valid UTF-8 never shows, links
    follow the walk's rule, and a folder that leads back up the tree (a link such as
    "up -> ..") shows as a closed item and is never opened. What is on the disk, links
    resolved included, comes from those listings: the tree looks at no folder on the message
    thread.

    The thread runs while a listing is still to come and stops when none is, and with the tree
    (waited for at most ListingThread's stopTimeoutMs, never killed). Message thread only.
*/
class FolderTreeView : public juce::TreeView
{
public:
    using Listing = FolderTreeItem::Listing;

    explicit FolderTreeView (const juce::String& scanThreadName);
    ~FolderTreeView() override;

    /** Shows the folder and the folders below it, its items made again; nothing for an empty
        File. */
    void setRoot (const juce::File& folder);
    juce::File getRoot() const noexcept { return root; }

    /** Lists every listed folder of the tree again; items still listed stay, with their state. */
    void rescan();

    /** Decides which sub-folders show; asked on the tree's thread for each one listed (it may
        walk the folder). Folders listed before keep their items until the tree lists again. */
    void setFolderFilter (std::function<bool (const juce::File&)> isShown);

    /** True while a listing the tree asked for has not been shown yet. */
    bool isScanning() const { return listings.isBusy(); }
    bool isScanThreadRunning() const { return listings.isRunning(); }

    /** The item that shows the folder; null when none does (yet). */
    FolderTreeItem* findItemFor (const juce::File& folder) const;

    /** Whether the listings show the folder in the tree (see FolderTreeItem::shows); no for a
        tree without a root. */
    FolderTreeItem::Shows shows (const juce::File& folder) const;

    juce::File getSelectedFile (int index = 0) const;
    /** Selects the folder when an item shows it, else opens the way to it as far as listed. */
    virtual void setSelectedFile (const juce::File&);

    void setItemHeight (int newHeight);
    int getItemHeight() const noexcept { return itemHeight; }

    void addListener (juce::FileBrowserListener*);
    void removeListener (juce::FileBrowserListener*);

    /** A listing arrived and its item shows it. */
    std::function<void()> onListChanged;

    /** For the items. */
    void itemMade (FolderTreeItem&);
    void itemGone (FolderTreeItem&);
    void listFolder (const juce::File& folder) { listings.request (folder); }
    bool isListingToCome (const juce::File& folder) const { return listings.isToCome (folder); }
    void paintRow (juce::Graphics&, const juce::String& name, int width, int height, bool isSelected);
    void sendSelectionChangeMessage();
    void sendMouseClickMessage (const juce::File&, const juce::MouseEvent&);
    void sendDoubleClickMessage (const juce::File&);

private:
    void showListing (const juce::File& folder, const Listing& listing);
    struct Filter;

    /** The folder's sub-folders the filter lets through, on the tree's thread. */
    static Listing listShownSubFolders (const Filter&, const juce::File& folder, const std::function<bool()>& shouldStop);
    FolderTreeItem* getRootFolderItem() const;

    juce::File root;
    int itemHeight = 22;
    // Every item by its folder's path: a listing finds its item without a walk of the tree.
    std::map<juce::String, FolderTreeItem*> itemsByPath;
    juce::ListenerList<juce::FileBrowserListener> listeners;
    // Set on the message thread, read on the tree's thread, whose listing may outlive the tree.
    const std::shared_ptr<Filter> filter;
    ListingThread<Listing> listings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTreeView)
};
}
