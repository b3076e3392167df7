#include "presets_ui/FolderTreeItem.h"
#include "core/platform/SafeFiles.h"
#include "presets_ui/FolderTreeView.h"

namespace corvel
{
FolderTreeItem::FolderTreeItem (FolderTreeView& treeView, const juce::File& f, const FolderTreeItem* parent,
                                juce::DirectoryContentsList* rootList)
    : folder (f), owner (treeView), realFolder (resolve (f, parent)), leadsBack (leadsBackAbove (realFolder, parent)),
      contents (rootList, false)
{
    // Closed for good before it joins the tree, whatever the tree's default openness.
    if (leadsBack)
        setOpenness (Openness::opennessClosed);

    if (contents != nullptr)
    {
        contents->addChangeListener (this);
        listShown = ! contents->isStillLoading();
    }
}

FolderTreeItem::~FolderTreeItem()
{
    if (contents != nullptr)
        contents->removeChangeListener (this);

    clearSubItems();
}

juce::File FolderTreeItem::resolve (const juce::File& folder, const FolderTreeItem* parent)
{
    if (parent != nullptr && ! folder.isSymbolicLink())
        return parent->realFolder.getChildFile (folder.getFileName());

    // A loop of links resolves to nothing; the root then stands for itself.
    const auto real = safefiles::resolveLinks (folder);
    return real == juce::File() && parent == nullptr ? folder : real;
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
    return ! leadsBack && ! (contents != nullptr && listShown && contents->getNumFiles() == 0);
}

int FolderTreeItem::getItemHeight() const
{
    return owner.getItemHeight();
}

void FolderTreeItem::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen || leadsBack)
        return;

    if (contents == nullptr)
    {
        auto& rootList = owner.directoryContentsList;
        contents.set (new juce::DirectoryContentsList (rootList.getFilter(), rootList.getTimeSliceThread()), true);
        contents->setIgnoresHiddenFiles (rootList.ignoresHiddenFiles());
        contents->addChangeListener (this);
        contents->setDirectory (folder, rootList.isFindingDirectories(), rootList.isFindingFiles());
        listShown = ! contents->isStillLoading();
        owner.scanStarted();
    }

    rebuildSubItems();
}

void FolderTreeItem::changeListenerCallback (juce::ChangeBroadcaster*)
{
    listShown = ! contents->isStillLoading();
    rebuildSubItems();
    treeHasChanged();  // an empty folder loses its open button
    owner.listChanged();
}

void FolderTreeItem::rebuildSubItems()
{
    if (! isOpen() || contents == nullptr)
    {
        clearSubItems();
        return;
    }

    // Items still listed keep what they are (open, selected, their own filled lists): only
    // what changed is made again, so a list that reports twice costs the folders below nothing.
    juce::Array<juce::File> listed;

    for (int i = 0; i < contents->getNumFiles(); ++i)
        listed.add (contents->getFile (i));

    for (int i = getNumSubItems(); --i >= 0;)
        if (! listed.contains (itemAt (i)->folder))
            removeSubItem (i);

    // Both in the list's order: what is missing goes in at its place.
    for (int i = 0; i < listed.size(); ++i)
        if (i >= getNumSubItems() || itemAt (i)->folder != listed.getReference (i))
            addSubItem (new FolderTreeItem (owner, listed.getReference (i), this), i);

    while (getNumSubItems() > listed.size())
        removeSubItem (getNumSubItems() - 1);
}

FolderTreeItem* FolderTreeItem::itemAt (int index) const
{
    return static_cast<FolderTreeItem*> (getSubItem (index));
}

void FolderTreeItem::rescan()
{
    if (contents != nullptr && contents->getDirectory() != juce::File())
    {
        contents->refresh();
        listShown = ! contents->isStillLoading();
        owner.scanStarted();
    }

    for (int i = 0; i < getNumSubItems(); ++i)
        itemAt (i)->rescan();
}

bool FolderTreeItem::isScanning() const
{
    if (contents != nullptr && ! listShown)
        return true;

    for (int i = 0; i < getNumSubItems(); ++i)
        if (itemAt (i)->isScanning())
            return true;

    return false;
}

FolderTreeItem* FolderTreeItem::findItemFor (const juce::File& target)
{
    if (folder == target)
        return this;

    if (! target.isAChildOf (folder))
        return nullptr;

    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* found = itemAt (i)->findItemFor (target))
            return found;

    return nullptr;
}

void FolderTreeItem::selectFile (const juce::File& target)
{
    if (folder == target)
    {
        setSelected (true, true);
        return;
    }

    // A list still filling has nothing to offer yet: the caller tries again.
    if (leadsBack || ! target.isAChildOf (folder) || (contents != nullptr && contents->isStillLoading()))
        return;

    setOpen (true);

    for (int i = 0; i < getNumSubItems(); ++i)
        itemAt (i)->selectFile (target);
}

void FolderTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    owner.getLookAndFeel().drawFileBrowserRow (g, width, height, folder, folder.getFileName(), nullptr, {}, {}, true,
                                               isSelected(), getIndexInParent(), owner);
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
