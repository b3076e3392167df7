#include "presets_ui/FolderTreeItem.h"
#include "presets_ui/FolderTreeView.h"

#include <set>

namespace corvel
{
FolderTreeItem::FolderTreeItem (FolderTreeView& treeView, const juce::File& f, const juce::File& real, const FolderTreeItem* parent)
    : folder (f), owner (treeView), realFolder (real), leadsBack (leadsBackAbove (realFolder, parent))
{
    // Closed for good before it joins the tree, whatever the tree's default openness.
    if (leadsBack)
        setOpenness (Openness::opennessClosed);

    owner.itemMade (*this);
}

FolderTreeItem::~FolderTreeItem()
{
    clearSubItems();
    owner.itemGone (*this);
}

bool FolderTreeItem::leadsBackAbove (const juce::File& realFolder, const FolderTreeItem* parent)
{
    if (parent == nullptr)
        return false;

    if (realFolder == juce::File())
        return true;

    // Only a link can get here, and opening it would show again what the path above shows.
    for (auto* above = parent; above != nullptr; above = dynamic_cast<const FolderTreeItem*> (above->getParentItem()))
        if (above->realFolder == realFolder || above->realFolder.isAChildOf (realFolder))
            return true;

    return false;
}

bool FolderTreeItem::mightContainSubItems()
{
    return ! leadsBack && ! (listingShown && ! listingPending && subFolders.isEmpty());
}

int FolderTreeItem::getItemHeight() const
{
    return owner.getItemHeight();
}

void FolderTreeItem::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen || leadsBack)
        return;

    if (! listingRequested)
        requestListing();

    rebuildSubItems();
}

void FolderTreeItem::requestListing()
{
    listingRequested = true;
    listingPending = true;
    owner.listFolder (folder);
}

void FolderTreeItem::showListing (const Listing& listing)
{
    if (getParentItem() == nullptr && listing.realFolder != juce::File())
        realFolder = listing.realFolder;

    listingPending = false;
    listingShown = true;
    subFolders = listing.subFolders;
    realSubFolders = listing.realSubFolders;
    rebuildSubItems();
    treeHasChanged();  // an empty folder loses its open button
}

void FolderTreeItem::rebuildSubItems()
{
    if (! isOpen() || ! listingShown)
    {
        clearSubItems();
        return;
    }

    // Items still listed keep what they are (open, selected, their own listings): only what
    // changed is made again, so a listing that arrives twice costs the folders below nothing.
    std::set<juce::String> listed;

    for (auto& subFolder : subFolders)
        listed.insert (subFolder.getFullPathName());

    for (int i = getNumSubItems(); --i >= 0;)
        if (listed.count (itemAt (i)->folder.getFullPathName()) == 0)
            removeSubItem (i);

    // Both in the listing's order: what is missing goes in at its place.
    for (int i = 0; i < subFolders.size(); ++i)
        if (i >= getNumSubItems() || itemAt (i)->folder != subFolders.getReference (i))
            addSubItem (new FolderTreeItem (owner, subFolders.getReference (i), realSubFolders[i], this), i);

    while (getNumSubItems() > subFolders.size())
        removeSubItem (getNumSubItems() - 1);
}

FolderTreeItem* FolderTreeItem::itemAt (int index) const
{
    return static_cast<FolderTreeItem*> (getSubItem (index));
}

FolderTreeItem::Shows FolderTreeItem::shows (const juce::File& target) const
{
    if (folder == target)
        return Shows::yes;

    if (leadsBack || ! target.isAChildOf (folder))
        return Shows::no;

    // Only a listing asked for after the folder was may tell it is not there.
    if (listingPending || ! listingShown || owner.isListingToCome (folder))
        return Shows::notKnownYet;

    for (auto& subFolder : subFolders)
    {
        if (subFolder != target && ! target.isAChildOf (subFolder))
            continue;

        // Listed, but its item is not made while this folder is closed.
        for (int i = 0; i < getNumSubItems(); ++i)
            if (itemAt (i)->folder == subFolder)
                return itemAt (i)->shows (target);

        return Shows::notKnownYet;
    }

    return Shows::no;
}

void FolderTreeItem::rescan()
{
    if (listingRequested)
        requestListing();

    for (int i = 0; i < getNumSubItems(); ++i)
        itemAt (i)->rescan();
}

void FolderTreeItem::selectFile (const juce::File& target)
{
    if (folder == target)
    {
        setSelected (true, true);
        return;
    }

    // A listing still to come has nothing to offer yet: the caller tries again.
    if (leadsBack || ! target.isAChildOf (folder) || listingPending)
        return;

    setOpen (true);

    for (int i = 0; i < getNumSubItems(); ++i)
        itemAt (i)->selectFile (target);
}

void FolderTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    owner.paintRow (g, folder.getFileName(), width, height, isSelected());
}

void FolderTreeItem::itemClicked (const juce::MouseEvent& e)
{
    owner.sendMouseClickMessage (folder, e);
}

void FolderTreeItem::itemDoubleClicked (const juce::MouseEvent& e)
{
    juce::TreeViewItem::itemDoubleClicked (e);
    owner.sendDoubleClickMessage (folder);
}

void FolderTreeItem::itemSelectionChanged (bool)
{
    owner.sendSelectionChangeMessage();
}
}
