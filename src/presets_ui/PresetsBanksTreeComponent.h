#pragma once

#include "presets_ui/FileTreeFileSelector.h"
#include "presets_ui/FolderTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
/**
    The tree of a preset root's banks: the root folder and every folder below it (hidden ones
    left out), open by default, one selected at a time. Used by the browser's pages and the
    save window.

    The folders are listed by our own walk on a "PresetFolders" of the tree's own,
    which runs while a listing is still to come and stops when none is (and with the tree,
    within a second): a name that is not valid UTF-8 never shows, and links follow the walk's
    rule. A folder that leads back up the tree (a link such as "up -> ..") shows as a closed
    item, never opened.

    Choosing a folder, by a click or through selectFolder, tells the listeners bankSelected; so
    does a click on the folder already chosen. Either lists the tree again (banks may have come
    or gone meanwhile), keeping the selection and the open folders. A folder that vanished since
    it was listed is told all the same (its listeners show it empty), and the listing drops its
    item.
    selectFolder asks for a folder that may not be listed yet: a selector tries again on
    every active tick, as the lists fill, and stops by itself; a folder still not selected then is
    selected once the lists have all filled (a slow disk, a busy machine), unless the user
    chose another one meanwhile. A folder the listings show is not there (gone, or no bank) is
    given up as soon as they do. The tree never looks at a folder on the message thread: what
    is on the disk comes from its thread's listings. Message thread only.
*/
class PresetsBanksTreeComponent : public juce::Component,
                                  private juce::FileBrowserListener
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** The folder chosen in the tree, or chosen again; it may have vanished since it was
            listed. On the message thread. */
        virtual void bankSelected (PresetsBanksTreeComponent&, const juce::File& folder) = 0;
    };

    /** A tree rooted at the folder (none for an empty File); the look draws the folders with the
        icon of that style (the tree's `corvel::ControlStyle`). */
    explicit PresetsBanksTreeComponent (const juce::File& root = {}, int iconFolderStyle = 0);
    ~PresetsBanksTreeComponent() override;

    /** Listeners hear from the last added to the first; one added twice hears once. */
    void addListener (Listener*);
    void removeListener (Listener*);

    /** Shows the folder and every folder below it. */
    void setRoot (const juce::File& folder);
    juce::File getRoot() const { return rootFolder; }

    /** Asks for the root or a folder inside it to be selected, once the lists show it; when they
        show it is not there, the folder instead (none: nothing is selected). False (and nothing
        changes) for a folder outside the root. */
    bool selectFolder (const juce::File& folder, const juce::File& insteadWhenNotThere = {});

    /** The bank last chosen in the tree or asked for by selectFolder. */
    juce::File getSelectedFolder() const { return currentFolder; }

    /** Lists every folder again (a bank was made or removed) and asks for the selected bank
        again. Folders still there keep their items. */
    void rescan();

    /** Which folders are banks, asked on the tree's thread for every folder listed; the tree
        is listed again when it has a root already. */
    void setBankFilter (std::function<bool (const juce::File&)> isBank);

    FolderTreeView& getFileTree() noexcept { return treeView; }

    /** True while a listing of the tree is still to come. */
    bool isScanning() const { return treeView.isScanning(); }
    bool isScanThreadRunning() const { return treeView.isScanThreadRunning(); }

    /** The selection still being tried; null when none is pending any more. */
    const FileTreeFileSelector::SelectDeeplyNestedFile* getPendingSelection() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

    static constexpr const char* scanThreadName = "PresetFolders";

private:
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override;
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    void requestSelection (const juce::File& folder, const juce::File& insteadWhenNotThere = {});
    /** Tells the listeners of the folder chosen; lists the tree again when it vanished. */
    void tellChosen (const juce::File& folder);
    /** A listing arrived: the folder asked for given up when the listings show it is not there;
        once they have all arrived, selected when the selector gave up on it. */
    void selectWantedFolder();
    void updateOpacity();

    juce::ListenerList<Listener> listeners;
    juce::File currentFolder, rootFolder;
    // Asked for and not selected yet; empty once selected or another folder was chosen. The
    // other one is asked for when the listings show it is not there.
    juce::File wantedFolder, insteadOfWanted;
    // The selection changed during the press being handled (the tree selects, then tells of
    // the click): that click chose the folder already. Cleared once the press is over.
    bool selectedByThisPress = false;
    FolderTreeView treeView { scanThreadName };
    std::unique_ptr<FileTreeFileSelector::SelectDeeplyNestedFile> selector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBanksTreeComponent)
};
}
