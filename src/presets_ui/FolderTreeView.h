#pragma once

#include "presets_ui/FolderTreeItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvel
{
/**
    A juce::FileTreeComponent of folders whose items are FolderTreeItems: the same look, rows
    and listeners as JUCE's file tree, but a folder that leads back up the tree (a link such as
    "up -> ..") shows as a closed item and is never opened.

    The contents lists fill on the root list's thread. The owner hears when one starts filling
    and whenever one reports, so that it can run that thread only while a list fills. Message
    thread only.
*/
class FolderTreeView : public juce::FileTreeComponent
{
public:
    explicit FolderTreeView (juce::DirectoryContentsList& rootList);
    ~FolderTreeView() override;

    /** Makes the items again from the root list (no item while the list has no folder). Hides
        juce::FileTreeComponent::refresh, which would bring JUCE's own items back. */
    void refresh();

    /** Fills every list of the tree again; items still listed stay, with their state. */
    void rescan();

    /** True while any list of the tree is still filling. */
    bool isScanning() const;

    /** The item that shows the folder; null when none does (yet). */
    FolderTreeItem* findItemFor (const juce::File& folder) const;

    juce::File getSelectedFile (int index = 0) const override;
    void setSelectedFile (const juce::File&) override;

    /** A list started filling: the thread must run. */
    std::function<void()> onScanStarted;
    /** A list reported what it found so far. */
    std::function<void()> onListChanged;

    void scanStarted();
    void listChanged();

private:
    FolderTreeItem* getRootFolderItem() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderTreeView)
};
}
