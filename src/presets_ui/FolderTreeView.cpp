#include "presets_ui/FolderTreeView.h"
#include "lookandfeel/FileBrowserDrawing.h"

namespace corvel
{
/** The filter the tree and its listing job share. */
struct FolderTreeView::Filter
{
    juce::CriticalSection lock;
    std::function<bool (const juce::File&)> isShown;
};

FolderTreeView::FolderTreeView (const juce::String& scanThreadName)
    : filter (std::make_shared<Filter>()),
      listings (scanThreadName,
                [this] (const juce::File& folder, const juce::Array<juce::File>& subFolders) { showListing (folder, subFolders); },
                [shared = filter] (const juce::File& folder, const std::function<bool()>& shouldStop, const FolderListingThread::SoFar&)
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
    deleteRootItem();

    if (folder != juce::File())
        setRootItem (new FolderTreeItem (*this, folder, nullptr));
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

juce::Array<juce::File> FolderTreeView::listShownSubFolders (const Filter& shared, const juce::File& folder,
                                                             const std::function<bool()>& shouldStop)
{
    auto subFolders = FolderListingThread::listSubFolders (folder, shouldStop);
    std::function<bool (const juce::File&)> isShown;

    {
        const juce::ScopedLock sl (shared.lock);
        isShown = shared.isShown;
    }

    // Once stopped, the filter (which may read the disk, or an owner now gone) is asked no more:
    // a listing cut short is never shown.
    if (isShown != nullptr)
        subFolders.removeIf ([&] (const juce::File& subFolder)
                             { return (shouldStop != nullptr && shouldStop()) || ! isShown (subFolder); });

    return subFolders;
}

void FolderTreeView::showListing (const juce::File& folder, const juce::Array<juce::File>& subFolders)
{
    // The item may have gone since (its parent closed, a new root).
    if (auto* item = findItemFor (folder))
        item->showListing (subFolders);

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
    itemsByPath[item.folder.getFullPathName()] = &item;
}

void FolderTreeView::itemGone (FolderTreeItem& item)
{
    const auto found = itemsByPath.find (item.folder.getFullPathName());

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
    return dynamic_cast<FolderTreeItem*> (getRootItem());
}
}
