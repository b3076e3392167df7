/*
 * Keeps a tree of FolderTreeItems, indexed by full path, and feeds them listings made on a thread
 * of their own. The thread runs listShownSubFolders against the filter and root shared under a
 * lock. Each result comes back on the message thread through showListing, which looks the item up
 * by path because it may have gone meanwhile. setRoot replaces the whole tree with one new root
 * item. Selection changes, clicks and double clicks go out to FileBrowserListeners; the calls stop
 * if a listener deletes the tree.
 */
#include "presets_ui/FolderTreeView.h"
#include "core/platform/SafeFiles.h"
#include "lookandfeel/FileBrowserDrawing.h"
#include "presets_ui/FolderListingThread.h"

namespace corvel
{
/** The filter and root the tree and its listing job share. */
struct FolderTreeView::Filter
{
    // Guards isShown and root, which the message thread writes and the listing thread copies.
    juce::CriticalSection lock;
    std::function<bool (const juce::File&)> isShown;
    juce::File root;
};

FolderTreeView::FolderTreeView (const juce::String& scanThreadName)
    : filter (std::make_shared<Filter>()),
      listings (scanThreadName,
                [this] (const juce::File& folder, const Listing& listing) { showListing (folder, listing); },
                [shared = filter] (const juce::File& folder, const std::function<bool()>& shouldStop, const ListingThread<Listing>::SoFar&)
                { return listShownSubFolders (*shared, folder, shouldStop); })
{
    setRootItemVisible (false);
}

FolderTreeView::~FolderTreeView()
{
    deleteRootItem();
}

void FolderTreeView::setRoot (const juce::File& folder)
{
    root = folder;
    // The old items go first, and each one leaves itemsByPath in its destructor.
    deleteRootItem();

    {
        const juce::ScopedLock sl (filter->lock);
        filter->root = folder;
    }

    // An empty File leaves no root: rescan and setSelectedFile then do nothing, and shows answers
    // no.
    if (folder != juce::File())
        setRootItem (new FolderTreeItem (*this, folder, folder, nullptr));
}

void FolderTreeView::rescan()
{
    if (auto* rootFolderItem = getRootFolderItem())
        rootFolderItem->rescan();
}

void FolderTreeView::setFolderFilter (std::function<bool (const juce::File&)> isShown)
{
    const juce::ScopedLock sl (filter->lock);
    filter->isShown = std::move (isShown);
}

FolderTreeView::Listing FolderTreeView::listShownSubFolders (const Filter& shared, const juce::File& folder,
                                                             const std::function<bool()>& shouldStop)
{
    std::function<bool (const juce::File&)> isShown;
    juce::File root;

    {
        const juce::ScopedLock sl (shared.lock);
        // Copied under the lock and called outside it, so a filter that reads the disk holds no
        // lock. A change made meanwhile reaches only later listings.
        isShown = shared.isShown;
        root = shared.root;
    }

    Listing listing;

    // The root's items below it know theirs from its listing. A loop of links resolves to
    // nothing: the root then stands for itself.
    if (folder == root)
    {
        const auto real = safefiles::resolveLinks (folder);
        // FolderTreeItem::showListing takes this value for the root only.
        listing.realFolder = real != juce::File() ? real : folder;
    }

    // Once stopped, the filter (which may read the disk, or an owner now gone) is asked no more:
    // a listing cut short is never shown.
    for (auto& entry : FolderListingThread::listSubFolderEntries (folder, shouldStop))
    {
        if (shouldStop != nullptr && shouldStop())
            break;

        // With no filter, every sub-folder shows. Both arrays grow together, so index i of one
        // matches index i of the other.
        if (isShown == nullptr || isShown (entry.file))
        {
            listing.subFolders.add (entry.file);
            listing.realSubFolders.add (entry.realFile);
        }
    }

    return listing;
}

void FolderTreeView::showListing (const juce::File& folder, const Listing& listing)
{
    // The item may have gone since (its parent closed, a new root).
    if (auto* item = findItemFor (folder))
        item->showListing (listing);

    // Called for every arrival, even one whose item is gone.
    if (onListChanged != nullptr)
        onListChanged();
}

FolderTreeItem* FolderTreeView::findItemFor (const juce::File& folder) const
{
    const auto found = itemsByPath.find (folder.getFullPathName());
    return found != itemsByPath.end() ? found->second : nullptr;
}

FolderTreeItem::Shows FolderTreeView::shows (const juce::File& folder) const
{
    auto* rootFolderItem = getRootFolderItem();
    return rootFolderItem != nullptr ? rootFolderItem->shows (folder) : FolderTreeItem::Shows::no;
}

void FolderTreeView::itemMade (FolderTreeItem& item)
{
    // A newer item for the same path takes the entry over.
    itemsByPath[item.folder.getFullPathName()] = &item;
}

void FolderTreeView::itemGone (FolderTreeItem& item)
{
    const auto found = itemsByPath.find (item.folder.getFullPathName());

    // Erased only while the entry still points at this item, so an older item's destructor leaves
    // a newer item's entry alone.
    if (found != itemsByPath.end() && found->second == &item)
        itemsByPath.erase (found);
}

juce::File FolderTreeView::getSelectedFile (int index) const
{
    if (auto* item = dynamic_cast<const FolderTreeItem*> (getSelectedItem (index)))
        return item->folder;

    return {};
}

void FolderTreeView::setSelectedFile (const juce::File& target)
{
    if (auto* rootFolderItem = getRootFolderItem())
        rootFolderItem->selectFile (target);
}

void FolderTreeView::setItemHeight (int newHeight)
{
    if (itemHeight == newHeight)
        return;

    itemHeight = newHeight;

    // Makes the tree lay its rows out again at the new height.
    if (auto* topItem = getRootItem())
        topItem->treeHasChanged();
}

void FolderTreeView::addListener (juce::FileBrowserListener* listener)
{
    listeners.add (listener);
}

void FolderTreeView::removeListener (juce::FileBrowserListener* listener)
{
    listeners.remove (listener);
}

void FolderTreeView::paintRow (juce::Graphics& g, const juce::String& name, int width, int height, bool isSelected)
{
    drawFolderTreeRow (getLookAndFeel(), g, { width, height, name, nullptr, {}, {}, true, isSelected }, *this);
}

void FolderTreeView::sendSelectionChangeMessage()
{
    // Stops the calls once a listener deletes the tree.
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [] (juce::FileBrowserListener& l) { l.selectionChanged(); });
}

void FolderTreeView::sendMouseClickMessage (const juce::File& folder, const juce::MouseEvent& e)
{
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (folder, e); });
}

void FolderTreeView::sendDoubleClickMessage (const juce::File& folder)
{
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (folder); });
}

FolderTreeItem* FolderTreeView::getRootFolderItem() const
{
    // Null when there is no root.
    return dynamic_cast<FolderTreeItem*> (getRootItem());
}
}
