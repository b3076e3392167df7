#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class FolderTreeView;

/**
    One folder of a FolderTreeView. Opened, it asks its tree to list its sub-folders (on the
    tree's thread) and makes an item of each once the listing arrives, which tells where each
    leads once links are resolved.

    A folder that leads back up the tree is never opened: a link to the root, to a folder
    above the root, or to a folder shown on the path above this item (or above one of those).
    It shows as a closed item without an open button, so that a link such as "up -> .." gives
    a finite tree. Message thread only.
*/
class FolderTreeItem : public juce::TreeViewItem
{
public:
    /** A folder's listing: the sub-folders its tree shows, each with its path once every link
        is resolved, as the walk found them; for the root, its own resolved path. */
    struct Listing
    {
        juce::File realFolder;
        juce::Array<juce::File> subFolders, realSubFolders;
    };

    /** The root item has no parent (its resolved path comes with its first listing); the other
        items are made by their parent, with the path the listing resolved. */
    FolderTreeItem (FolderTreeView& owner, const juce::File& folder, const juce::File& realFolder, const FolderTreeItem* parent);
    ~FolderTreeItem() override;

    const juce::File folder;

    /** True for a folder that is never opened. */
    bool leadsBackUp() const noexcept { return leadsBack; }

    /** Selects the target when it is this folder, or opens the way to it when it lies below,
        as far as the folders are listed already. */
    void selectFile (const juce::File& target);

    /** Whether the listings show the target at or below this folder: yes, no (a folder on the
        way to it lists no folder that leads there, or leads back up), or not known while a
        listing on the way is still to come. */
    enum class Shows { yes, no, notKnownYet };
    Shows shows (const juce::File& target) const;

    /** Lists this folder again, and every folder below it that was listed; items still listed
        stay, with their state. */
    void rescan();

    /** The folder's sub-folders as just listed: items are made for them while it is open. */
    void showListing (const Listing& listing);

    /** False for a folder never opened and for one whose sub-folders are all listed and none:
        neither gets an open button. */
    bool mightContainSubItems() override;
    juce::String getUniqueName() const override { return folder.getFullPathName(); }
    int getItemHeight() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    void paintItem (juce::Graphics&, int width, int height) override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemDoubleClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::String getAccessibilityName() override { return folder.getFileName(); }

private:
    void requestListing();
    void rebuildSubItems();
    FolderTreeItem* itemAt (int index) const;
    static bool leadsBackAbove (const juce::File& realFolder, const FolderTreeItem* parent);

    FolderTreeView& owner;
    // The folder with every link resolved (for a folder that is no link, the parent's + name);
    // the root's as given until its listing resolved it.
    juce::File realFolder;
    const bool leadsBack;
    juce::Array<juce::File> subFolders, realSubFolders;
    // Asked for at least once; asked for and not arrived yet; one has arrived.
    bool listingRequested = false, listingPending = false, listingShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTreeItem)
};
}
