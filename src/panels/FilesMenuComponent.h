#pragma once

#include "controls/EditorTick.h"
#include "core/InstanceTick.h"
#include "lookandfeel/AnimatedDrawableButton.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class WavetableLoader;

/**
    The wave-crusher's wavetable chooser: a button showing the current wavetable's picture
    (its name while the picture is not ready, "---" for a table outside the menu) that opens a
    menu of the waves folder, and two arrows that step to the previous or next table, shown
    only while the pointer is over the chooser.

    The menu lists exactly the loader's wavetable files (WavetableLoader::findWavetableFiles,
    the folder's one bounded walk): the chooser walks no folder of its own. Sub-folders holding
    listed files are sub-menus; each file shows its cached picture once loaded; the current
    file and the folders holding it are ticked. Choosing a file loads it as one undo step;
    choosing the current one does nothing. When the loader's table changes for another reason
    (a preset, undo, redo), the chooser follows it without loading anything.

    Paths compare as the file system does (WavetablePaths::samePath). The arrows follow the
    pointer on the editor's tick, not a timer. Message thread only.
*/
class FilesMenuComponent : public juce::Component,
                           private juce::ChangeListener,
                           private juce::Button::Listener
{
public:
    /** Follows the loader's current table at once. The undo manager may be null. */
    FilesMenuComponent (WavetableLoader&, juce::UndoManager*, corvel::InstanceTick&, const juce::String& name);
    ~FilesMenuComponent() override;

    /** Loads the file (a full path) unless it is the current one, empty, gone or a folder; in
        a new undo transaction when asked. */
    void selectFile (const juce::String& path, bool newTransaction);

    /** Selects the previous (-1) or next (+1) menu file, wrapping round. */
    void stepFile (int delta);

    /** Lists the loader's wavetable files again and shows the current one. */
    void rebuildMenu();

    /** The menu as it opens now: pictures of the tables loaded by now, ticks on the current file. */
    juce::PopupMenu createMenu();

    /** The full path of every menu item, in menu order; item ID = index + 1. */
    const juce::StringArray& getMenuFiles() const noexcept { return menuFiles; }
    const juce::String& getCurrentFile() const noexcept { return currentFile; }

    /** Opens the menu, as a click on the chooser does. */
    void showMenu();

    /** The menu's answer: an item ID, or 0 when dismissed. */
    void menuItemChosen (int result);

    juce::TextButton& getTextButton() noexcept { return textButton; }
    juce::Button& getThumbnailButton() noexcept { return *thumbnailButton; }
    juce::Button& getPreviousArrow() noexcept { return *previousArrow; }
    juce::Button& getNextArrow() noexcept { return *nextArrow; }
    /** True while the current file's picture shows (else the text button shows). */
    bool isShowingPicture() const noexcept { return showingPicture; }

    /** Sets the tooltip of the text and picture buttons. */
    void setChooserTooltip (const juce::String&);

    void resized() override;
    void lookAndFeelChanged() override;

private:
    struct Folder;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;
    void updateCurrentFileButton();
    void makeArrows();
    void updateArrowVisibility();
    juce::PopupMenu createFolderMenu (const Folder&);
    std::unique_ptr<juce::Drawable> createPicture (const juce::String& path, juce::Colour) const;
    int indexOfCurrentFile() const;

    WavetableLoader& loader;
    juce::UndoManager* const undoManager;
    juce::StringArray menuFiles;
    std::unique_ptr<Folder> tree;
    juce::String currentFile;
    juce::String tooltip;
    juce::TextButton textButton;
    std::unique_ptr<corvel::AnimatedDrawableButton> thumbnailButton, previousArrow, nextArrow;
    bool showingPicture = true;
    corvel::InstanceTick& tick;
    corvel::PointerFollower pointerFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilesMenuComponent)
};
