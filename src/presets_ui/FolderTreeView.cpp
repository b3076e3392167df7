#include "presets_ui/FolderTreeView.h"

namespace corvel
{
FolderTreeView::FolderTreeView (juce::DirectoryContentsList& rootList) : juce::FileTreeComponent (rootList)
{
    // JUCE's constructor made a root of its own kind.
    deleteRootItem();
}

FolderTreeView::~FolderTreeView()
{
    deleteRootItem();
}

void FolderTreeView::refresh()
{
    deleteRootItem();

    if (directoryContentsList.getDirectory() == juce::File())
        return;

    setRootItem (new FolderTreeItem (*this, directoryContentsList.getDirectory(), nullptr, &directoryContentsList));
}

void FolderTreeView::rescan()
{
    if (auto* root = getRootFolderItem())
        root->rescan();
}

bool FolderTreeView::isScanning() const
{
    if (auto* root = getRootFolderItem())
        return root->isScanning();

    return directoryContentsList.isStillLoading();
}

FolderTreeItem* FolderTreeView::findItemFor (const juce::File& folder) const
{
    auto* root = getRootFolderItem();
    return root != nullptr ? root->findItemFor (folder) : nullptr;
}

juce::File FolderTreeView::getSelectedFile (int index) const
{
    if (auto* item = dynamic_cast<const FolderTreeItem*> (getSelectedItem (index)))
        return item->folder;

    return {};
}

void FolderTreeView::setSelectedFile (const juce::File& target)
{
    if (auto* root = getRootFolderItem())
        root->selectFile (target);
}

FolderTreeItem* FolderTreeView::getRootFolderItem() const
{
    return dynamic_cast<FolderTreeItem*> (getRootItem());
}

void FolderTreeView::scanStarted()
{
    if (onScanStarted != nullptr)
        onScanStarted();
}

void FolderTreeView::listChanged()
{
    if (onListChanged != nullptr)
        onListChanged();
}
}
