#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class FolderTreeView;

/**
    One folder of a FolderTreeView. Opened, it lists its sub-folders through a contents list of
    its own, filled on the tree's scan thread, and makes an item of each as the list fills.

    A folder that leads back up the tree is never opened: a link to the root, to a folder
    above the root, or to a folder shown on the path above this item (or above one of those).
    It shows as a closed item without an open button, so that a link such as "up -> .." gives
    a finite tree. Message thread only.
*/
class FolderTreeItem : public juce::TreeViewItem,
                       private juce::ChangeListener
{
public:
    /** The root item shows the tree's own list (not owned); the other items, made by their
        parent, make a list of their own when they open. */
    FolderTreeItem (FolderTreeView& owner, const juce::File& folder, const FolderTreeItem* parent,
                    juce::DirectoryContentsList* rootList = nullptr);
    ~FolderTreeItem() override;

    const juce::File folder;

    /** True for a folder that is never opened. */
    bool leadsBackUp() const noexcept { return leadsBack; }

    /** Selects the target when it is this folder, or opens the way to it when it lies below,
        as far as the lists are filled already. */
    void selectFile (const juce::File& target);

    /** True while this item's list, or one below it, is still filling or has not shown all
        it found yet. */
    bool isScanning() const;

    /** Fills this item's list, and every one below it, again; items still listed stay. */
    void rescan();

    /** The item that shows the folder, this one or one below it; null when none does yet. */
    FolderTreeItem* findItemFor (const juce::File& target);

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
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void rebuildSubItems();
    FolderTreeItem* itemAt (int index) const;
    static juce::File resolve (const juce::File& folder, const FolderTreeItem* parent);
    static bool leadsBackAbove (const juce::File& realFolder, const FolderTreeItem* parent);

    FolderTreeView& owner;
    // The folder with every link resolved (for a folder that is no link, the parent's + name).
    const juce::File realFolder;
    const bool leadsBack;
    juce::OptionalScopedPointer<juce::DirectoryContentsList> contents;
    // The list has finished and its last report has reached the items: a list tells of
    // changes through a message, so it may be done before the items show it.
    bool listShown = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTreeItem)
};
}
