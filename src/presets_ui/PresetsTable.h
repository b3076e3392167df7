#pragma once

#include "controls/Retranslatable.h"
#include "lookandfeel/methods/PresetsTableLookMethods.h"
#include "presets_ui/PresetsTableListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
class CurrentPreset;
class NoticeWindow;
class PresetFileChecker;
class PresetFileManager;
class PresetFileOperations;
class PresetRoots;
class PresetsTableModel;

/**
    The two-column list (bank, preset name) of the presets in a list that its owner fills and
    keeps: a bank's presets in the browser, or the recent presets. A click or Return loads the
    preset, one undo step (a preset that is gone by then is said to be gone and its row
    dropped); a double-click on a user preset's name renames it; the right-click
    menu renames, deletes (to the Trash), makes the preset the default one or opens its folder.
    Factory and designer presets are never renamed or deleted.

    The owner changes the list, then calls refreshContent; the selection follows the selected
    preset's path. The list box is reachable for the owner's layout and selections, the model
    for its listeners and the search text. Message thread only.
*/
class PresetsTable : public juce::Component,
                     public PresetsTableListener,
                     public Retranslatable
{
public:
    using CorvelLookAndFeelMethods = PresetsTableLookMethods;

    /** The context menu's items. */
    enum MenuItem
    {
        renameItem = 1,
        deleteItem,
        setAsDefaultItem,
        revealItem
    };

    /** Works on the manager's parts; the list is read, never changed; both must outlive the
        table. */
    PresetsTable (PresetFileManager& presets, const juce::StringArray* files);
    ~PresetsTable() override;

    /** Rebuilds the rows from the list and the search text, and selects the selected
        preset's row again, or no row when it is gone. */
    void refreshContent();

    /** Selects the preset's row (scrolled into view, others deselected); false when it is not
        shown. */
    bool selectPath (const juce::String& path);

    /** A preset was renamed (here or elsewhere): when it is the selected one, the selection
        follows it to its new path, at the next refreshContent. */
    void followRename (const juce::String& oldPath, const juce::String& newPath);

    juce::TableListBox& getListBox() noexcept { return listBox; }
    PresetsTableModel& getModel() noexcept { return *model; }
    const juce::String& getSelectedPath() const noexcept { return selectedPath; }

    /** Opens the context menu for the preset, at the mouse. */
    void showContextMenu (const juce::String& path);
    /** The context menu for the preset, as showContextMenu opens it: renaming and deleting
        only for a user preset. */
    const juce::PopupMenu& buildContextMenu (const juce::String& path);
    /** The height of the menu's items: three quarters of a row. */
    int getContextMenuItemHeight() const;

    /** What the menu's item does, for the table while it exists. */
    static void contextMenuResult (int result, PresetsTable* table, const juce::String& path);

    /** Renames a user preset; false when refused. */
    static bool renamePresetFile (const PresetRoots& roots, PresetFileOperations& operations, const juce::File& file,
                                  const juce::String& newName);

    /** Moves the preset to the Trash; when that fails, the user is told and the preset stays
        listed. */
    void deletePresetFile (const juce::File& file);

    /** The notice of a delete that failed, or of a preset that was gone when clicked, while
        it is open. */
    NoticeWindow* getDeleteFailureNotice() const noexcept { return notice.get(); }
    NoticeWindow* getNotice() const noexcept { return notice.get(); }

    void rowDoubleClicked (const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
    void rowClicked (const juce::MouseEvent&, PresetsTable*, const juce::String& path) override;
    void returnKeyPressed (PresetsTable*, const juce::String& path) override;
    void selectionChanged (PresetsTable*, const juce::String& path) override;
    void rowRenamed (PresetsTable*, const juce::String& path, const juce::String& newName) override;
    void rowHovered (const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
    void rowHoverEnded (const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}

    /** The columns' names. */
    void retranslate() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    /** The columns, from the look, once. */
    void setUpHeader();
    /** Opens the preset's name cell for editing. */
    void editName (const juce::String& path);
    /** Loads the preset; one that is gone (deleted or moved elsewhere, by another instance
        or another program) is said to be gone and its row dropped, and one the load refuses
        is said why. */
    void load (const juce::String& path);
    /** Opens a notice with the message, under the title when given, and an "OK" button. */
    void showNotice (const juce::String& message, const juce::String& title = {});

    const PresetRoots& roots;
    const PresetFileChecker& checker;
    CurrentPreset& currentPreset;
    PresetFileOperations& fileOperations;
    juce::String selectedPath;
    // Before the list box: the cells the list box deletes listen to the model.
    std::unique_ptr<PresetsTableModel> model;
    juce::TableListBox listBox;
    juce::PopupMenu contextMenu;
    std::unique_ptr<NoticeWindow> notice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsTable)
};
}
