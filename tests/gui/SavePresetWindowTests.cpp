// The save-preset window as a user reaches it: "Save as..." in the header's preset menu, a bank
// clicked in the tree, a name typed on the keyboard and a click on "save", the no-bank and
// replace panels answered, a bank made in the sliding panel, all with the real pointer and
// keyboard (xdotool).

#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "presets_ui/CreateBankComponent.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/SavePresetWindow.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// Walks the whole menu, submenus included, and matches the exact item text. It also requires a
// nonzero item ID, so a section header or separator with that text does not count. An empty menu
// gives false.
bool menuLists (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().itemID != 0)
            return true;

    return false;
}

/** An editor in a focused window of the host's, its save window shown and its tree listed. */
struct ShownSaveWindow
{
    // Members are built in declaration order, so the editor exists before the host's bounds are
    // read from it. The save window is opened only after the editor is showing and has settled. A
    // constructor cannot use ASSERT, so `shown` records whether the window appeared and the tree
    // finished scanning, and each test asserts it.
    explicit ShownSaveWindow (EditorPresetWorld& world) : editor (world.start())
    {
        host.addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        // The result is not checked here; the later wait on the window covers an editor that never
        // shows.
        pumpMessagesUntil ([this] { return editor->isShowing(); });
        // The window settles and its focus arrives, as before a user's first click.
        pumpMessages (500);
        editor->getWindowsHolder().showSaveWindow (window);
        // The tree is scanned asynchronously, so rows are only clicked once `isScanning()` is
        // false. Otherwise `rowCentre` could miss the folder.
        shown = pumpMessagesUntil ([this] { return window.isShowing() && ! dialog.getBanksTree().isScanning(); });
        pumpMessages (200);
    }

    // Members are destroyed in reverse order, so the host goes before the editor. Detaching the
    // editor first leaves the host without a child when it is torn down.
    ~ShownSaveWindow() { host.removeChildComponent (editor.get()); }

    OpenEditor editor;
    // Depends on `editor` being declared above it, since the bounds come from the editor's size.
    FocusedOwnerWindow host { { 40, 40, editor->getWidth(), editor->getHeight() } };
    corvel::SavePresetWindow& window = editor->getWindowsHolder().getSavePresetWindow();
    corvel::SavePresetComponent& dialog = window.getDialog();
    bool shown = false;
};

// Converts a tree row's centre to screen coordinates for a real click. If the folder is not
// listed, it returns (0, 0). That click then lands in the screen corner and the wait for the
// selection fails.
juce::Point<int> rowCentre (corvel::PresetsBanksTreeComponent& tree, const juce::File& folder)
{
    auto& view = tree.getFileTree();
    auto* item = view.findItemFor (folder);
    return item != nullptr ? view.localPointToGlobal (item->getItemPosition (true).getCentre()) : juce::Point<int>();
}
}

TEST (SavePresetWindow, SaveAsFromTheHeaderMenuWritesTheTypedNameWhichTheMenuThenLists)
{
    ScopedHostActive hostActive (true);
    EditorPresetWorld world;
    const auto bank = world.user.getChildFile ("Bank");
    ASSERT_TRUE (bank.createDirectory());
    // The bank folder is created on disk before the world starts.
    auto& processor = world.start();
    OpenEditor editor (processor);
    auto& header = editor->getHeader();
    auto& window = editor->getWindowsHolder().getSavePresetWindow();
    auto& dialog = window.getDialog();

    // In a focused window of the host's, or JUCE dismisses the menu at once.
    FocusedOwnerWindow host ({ 40, 40, editor->getWidth(), editor->getHeight() });
    host.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));
    pumpMessages (500);  // the window settles; a move closes the editor's menus

    // "Save as..." is the menu's second item.
    juce::PopupMenu::MenuItemIterator model (header.getPresetMenu().menu);
    // Both `next()` calls must succeed, which proves at least two items. The second one's text
    // confirms that `items[1]` of the shown menu, clicked below, is "Save as...".
    ASSERT_TRUE (model.next() && model.next());
    ASSERT_EQ (model.getItem().text, "Save as...");

    auto* nameButton = header.getPresetNameButton();
    ASSERT_NE (nameButton, nullptr);
    ASSERT_TRUE (clickMouse (nameButton->getScreenBounds().getCentre()));
    juce::Component* menu = nullptr;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menu = findVisibleChildNamed (*editor, "menu")) != nullptr; }));
    pumpMessages (300);
    // The menu is looked up again after the pause, so the items are read from the component that
    // is visible now.
    menu = findVisibleChildNamed (*editor, "menu");
    ASSERT_NE (menu, nullptr);
    const auto items = itemsOf (*menu);
    ASSERT_GT (items.size(), 1u);
    ASSERT_TRUE (clickMouse (items[1]->getScreenBounds().getCentre()));

    // The real window at its size, the form with the keyboard focus in the name field.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isVisible(); }));
    // The save window opens at a fixed 450 × 347.
    EXPECT_EQ (window.getWidth(), 450);
    EXPECT_EQ (window.getHeight(), 347);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().hasKeyboardFocus (false); }))
        << "opened from the editor, the name field has the focus";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! dialog.getBanksTree().isScanning(); }));
    pumpMessages (200);
    // With no preset in use, the user folder is chosen. The default bank in the other tests rests
    // on this.
    EXPECT_EQ (dialog.getBanksTree().getFileTree().getSelectedFile(), world.user)
        << "no preset in use: the user folder is chosen";

    // Clicks go through xdotool and arrive later, so every effect is awaited by pumping messages
    // rather than checked at once.
    ASSERT_TRUE (clickMouse (rowCentre (dialog.getBanksTree(), bank)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getBanksTree().getFileTree().getSelectedFile() == bank; }));

    // Keystrokes go to whatever holds the keyboard focus. So after the tree click, the name field
    // is clicked and its focus awaited before typing.
    ASSERT_TRUE (clickMouse (dialog.getNameEditor().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().hasKeyboardFocus (false); }));
    // The 30 ms delay spaces the key events that xdotool sends one by one.
    ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "Night Drive" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().getText() == "Night Drive"; }));
    // Save becomes enabled only once the field holds a name, so the click waits for that.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getSaveButton().isEnabled(); }));
    pumpMessages (200);
    saveScreenshot ("save-preset-window", window.getScreenBounds());

    ASSERT_TRUE (clickMouse (dialog.getSaveButton().getScreenBounds().getCentre()));
    // The file name is the typed name plus ".qzpreset", inside the chosen bank.
    const auto saved = bank.getChildFile ("Night Drive.qzpreset");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isVisible(); }));
    EXPECT_TRUE (saved.existsAsFile());
    // The saved file becomes the preset in use, and the header then shows its name and lists it.
    EXPECT_EQ (world.manager().getCurrentPreset().getPath(), saved.getFullPathName());
    EXPECT_TRUE (menuLists (header.getPresetMenu().menu, "Night Drive")) << "the header's menu lists the new preset";
    EXPECT_EQ (header.getShownPresetName(), "Night Drive");
    EXPECT_TRUE (editor->getHeader().isEnabled()) << "the editor is usable again";

    // Detaches the editor before `host`, declared after it, is destroyed first.
    host.removeChildComponent (editor.get());
}

TEST (SavePresetWindow, ANewBankTypedInTheSlidingPanelIsMadeAndChosen)
{
    ScopedHostActive hostActive (true);
    EditorPresetWorld world;
    ShownSaveWindow shown (world);
    ASSERT_TRUE (shown.shown);
    auto& window = shown.window;
    auto& dialog = shown.dialog;
    auto& panel = dialog.getCreateBankPanel();

    ASSERT_TRUE (clickMouse (dialog.getNewBankButton().getScreenBounds().getCentre()));
    // The panel has finished sliding when it has height and the dialog's animator no longer moves
    // it.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.getHeight() > 0 && ! dialog.getAnimator().isAnimating (&panel); }));
    // The bank-name field takes the focus by itself, so typing needs no click.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.getBankNameEditor().hasKeyboardFocus (false); }));
    ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "Live Set" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.getCreateButton().isEnabled(); }));
    pumpMessages (200);
    saveScreenshot ("create-bank-panel", window.getScreenBounds());

    // Return does what the create button does.
    ASSERT_TRUE (runXdotool ({ "key", "Return" }));
    // The bank is made under the user folder, the tree's choice when no preset is in use.
    const auto made = world.user.getChildFile ("Live Set");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return made.isDirectory(); }));
    // After creation the new bank is chosen, the panel collapses to zero height, and the focus
    // returns to the name field.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return dialog.getBanksTree().getFileTree().getSelectedFile() == made; }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.getHeight() == 0; }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().hasKeyboardFocus (false); }));

}

TEST (SavePresetWindow, NoBankThenReplaceAnsweredWithThePointer)
{
    ScopedHostActive hostActive (true);
    EditorPresetWorld world;
    const auto bank = world.user.getChildFile ("Bank");
    // The existing preset's text is kept so the test can check whether "cancel" or "replace"
    // rewrote it.
    const auto lead = writePreset (bank.getChildFile ("Lead.qzpreset"));
    const auto before = lead.loadFileAsString();
    const auto gone = world.user.getChildFile ("Gone");
    // "Gone" exists while the tree scans, so it gets a row. It is deleted only after being
    // selected.
    ASSERT_TRUE (gone.createDirectory());
    ShownSaveWindow shown (world);
    ASSERT_TRUE (shown.shown);
    auto& window = shown.window;
    auto& dialog = shown.dialog;
    using Mode = corvel::SavePresetComponent::Mode;

    // Clicks the centre of a component with the real pointer.
    auto click = [] (juce::Component& c) { return clickMouse (c.getScreenBounds().getCentre()); };

    // A name and a bank removed behind the tree's back: the no-bank panel, and "OK" the form again.
    ASSERT_TRUE (clickMouse (rowCentre (dialog.getBanksTree(), gone)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getBanksTree().getFileTree().getSelectedFile() == gone; }));
    ASSERT_TRUE (gone.deleteRecursively());
    ASSERT_TRUE (click (dialog.getNameEditor()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().hasKeyboardFocus (false); }));
    // "Lead" matches the file already in "Bank", so saving into that bank later brings up the
    // replace panel.
    ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "Lead" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getSaveButton().isEnabled(); }));
    ASSERT_TRUE (click (dialog.getSaveButton()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getMode() == Mode::noBank; }));
    pumpMessages (100);
    saveScreenshot ("save-no-bank-panel", window.getScreenBounds());
    ASSERT_TRUE (click (dialog.getNoBankOkButton()));
    // The wait also covers the tree showing again, since the next step clicks one of its rows.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getMode() == Mode::form && dialog.getBanksTree().isShowing(); }));

    // The bank clicked, "save": the name is taken, the replace panel asks and "cancel" keeps the file.
    ASSERT_TRUE (clickMouse (rowCentre (dialog.getBanksTree(), bank)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getBanksTree().getFileTree().getSelectedFile() == bank; }));
    ASSERT_TRUE (click (dialog.getSaveButton()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getMode() == Mode::replace; }));
    pumpMessages (100);
    saveScreenshot ("save-replace-panel", window.getScreenBounds());
    ASSERT_TRUE (click (dialog.getReplaceCancelButton()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getMode() == Mode::form; }));
    pumpMessages (100);
    // The file's text is unchanged and the window stays open after "cancel".
    EXPECT_EQ (lead.loadFileAsString(), before);
    EXPECT_TRUE (window.isVisible());

    // Asked again, "replace" writes over it and the window goes.
    ASSERT_TRUE (click (dialog.getSaveButton()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getMode() == Mode::replace; }));
    // "Replace" overwrites the file and closes the window. The preset in use becomes that file
    // with no unsaved changes.
    ASSERT_TRUE (click (dialog.getReplaceButton()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isVisible(); }));
    EXPECT_NE (lead.loadFileAsString(), before);
    EXPECT_EQ (world.manager().getCurrentPreset().getPath(), lead.getFullPathName());
    EXPECT_FALSE (world.manager().getCurrentPreset().isDirty());

}

TEST (SavePresetWindow, TheFirstSaveGoesIntoTheBankOfThePresetInUseWithoutABankPicked)
{
    ScopedHostActive hostActive (true);
    EditorPresetWorld world;
    // This is a nested bank, two folders below the user folder.
    const auto bank = world.user.getChildFile ("Bank/Deep");
    const auto lead = writePreset (bank.getChildFile ("Lead.qzpreset"));
    ShownSaveWindow shown (world);
    ASSERT_TRUE (shown.shown);
    auto& window = shown.window;
    auto& dialog = shown.dialog;

    // The session's first preset loaded, then "Save as..." again.
    world.manager().getCurrentPreset().loadPresetFile (lead, nullptr);
    // The window is hidden and shown again so that it opens with this preset in use.
    window.showWindow (false);
    shown.editor->getWindowsHolder().showSaveWindow (window);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));

    // The field offers the name in use, all selected: what is typed replaces it.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().hasKeyboardFocus (false); }));
    ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", "Second" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getNameEditor().getText() == "Second"; })) << dialog.getNameEditor().getText();
    // No bank is clicked. The tree chooses the in-use preset's bank, which is where the save goes.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getBanksTree().getFileTree().getSelectedFile() == bank; }));
    pumpMessages (100);
    saveScreenshot ("save-window-opened-on-the-bank-in-use", window.getScreenBounds());

    ASSERT_TRUE (clickMouse (dialog.getSaveButton().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isVisible(); }));
    EXPECT_TRUE (bank.getChildFile ("Second.qzpreset").existsAsFile());
    // After a save the dialog is back in form mode for the next opening.
    EXPECT_EQ (dialog.getMode(), corvel::SavePresetComponent::Mode::form);
}

TEST (SavePresetWindow, ANameKeptFromTheLastSaveIsSelectedSoTypingReplacesIt)
{
    ScopedHostActive hostActive (true);
    EditorPresetWorld world;
    ShownSaveWindow shown (world);
    ASSERT_TRUE (shown.shown);
    auto& window = shown.window;
    auto& dialog = shown.dialog;
    auto& name = dialog.getNameEditor();
    // Only the first opening gets a click. The later ones rely on the field taking the focus as
    // the window opens.
    ASSERT_TRUE (clickMouse (name.getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return name.hasKeyboardFocus (false); }));

    // Each save after the first typed straight into the window as it opens, and taken with Return.
    for (const juce::String typed : { "Alpha", "Beta", "Gamma" })
    {
        SCOPED_TRACE (typed);

        // In the first pass the window is still open from the constructor. Each later pass opens
        // it again.
        if (! window.isVisible())
        {
            shown.editor->getWindowsHolder().showSaveWindow (window);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing() && name.hasKeyboardFocus (false); }));
            pumpMessages (200);
            // The selection runs from 0 to the text's length. For "Alpha" that is 0 to 5, the
            // whole kept name.
            EXPECT_EQ (name.getHighlightedRegion(), juce::Range<int> (0, name.getTotalNumChars())) << "the kept name is all selected";
        }

        ASSERT_TRUE (runXdotool ({ "type", "--delay", "30", typed }));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return name.getText() == typed; })) << "the field holds \"" << name.getText() << "\"";
        // Return saves, like the save button.
        ASSERT_TRUE (runXdotool ({ "key", "Return" }));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isVisible(); }));
        EXPECT_TRUE (world.user.getChildFile (typed + ".qzpreset").existsAsFile());
    }

    // This file would exist if "Beta" had been typed after the kept "Alpha" instead of over it.
    EXPECT_FALSE (world.user.getChildFile ("AlphaBeta.qzpreset").existsAsFile());
}
