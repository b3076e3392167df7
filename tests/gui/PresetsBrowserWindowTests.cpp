// The presets browser window of an editor shown in a real window, driven with the real pointer
// (xdotool): opened from the header's menu, its tabs, dividers and rows clicked, hovered and
// dragged as a user does.

#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "controls/NoticeWindow.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/PresetsTableModel.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using Browser = corvel::PresetsBrowserTabbedComponent;

namespace
{
/** The id of the header menu's item with that text; 0 when there is none. */
int itemIdOf (const juce::PopupMenu& menu, const juce::String& text)
{
    // The iterator is built without its recursive flag, so only the menu's top-level items are
    // searched, and the first item whose text matches exactly wins.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return it.getItem().itemID;

    // JUCE does not use 0 as an item ID, so callers can treat 0 as "not found" and assert against
    // it.
    return 0;
}

bool settled (corvel::PresetsBanksTreeComponent& tree)
{
    // The tree counts as settled only when no scan is running and no selection is waiting to be
    // applied. The result is whatever pumpMessagesUntil reports, so callers assert on it. Tests
    // call this before and after selectFolder, so the file lists they check belong to the chosen
    // folder.
    return pumpMessagesUntil ([&] { return ! tree.isScanning() && tree.getPendingSelection() == nullptr; });
}

juce::Point<int> centreOf (juce::Component& c)
{
    // Screen coordinates are used because xdotool moves the real pointer across the whole display,
    // not within one component.
    return c.getScreenBounds().getCentre();
}

/** Drags with the real pointer, in small steps, as a hand does. */
bool drag (juce::Point<int> from, juce::Point<int> to)
{
    // The button is pressed at the start point and then moved in five equal integer steps. For
    // example, from (100, 200) to (160, 200) the pointer passes 112, 124, 136, 148 and ends at
    // 160. Returning on the first failed call leaves the rest of the drag undone.
    if (! moveMouse (from) || ! pressMouse())
        return false;

    for (int step = 1; step <= 5; ++step)
    {
        // Messages are pumped between moves so that each step reaches the component as its own
        // drag event.
        pumpMessages (30);

        if (! moveMouse (from + (to - from) * step / 5))
            return false;
    }

    // The pause lets the last move be handled before the button is released.
    pumpMessages (50);
    return releaseMouse();
}

/** The processor's editor in a real window, its presets browser window shown. */
struct ShownBrowser
{
    // Members initialise in declaration order: the host window, then the editor, then the holder,
    // window and browser references that are read from the editor.
    explicit ShownBrowser (juce::AudioProcessor& processor) : editor (processor)
    {
        host.addAndMakeVisible (editor.get());
        editor->setTopLeftPosition (0, 0);
        // The editor must be showing before its browser window is opened.
        shown = pumpMessagesUntil ([&] { return editor->isShowing(); });
        holder.showBrowserWindow (window);
        // The && skips the second wait if the editor never showed. Either failure leaves shown
        // false, and every test asserts on it.
        shown = shown && pumpMessagesUntil ([&] { return browser.isShowing() && ! browser.isWalkingRoots(); });
    }

    ~ShownBrowser()
    {
        // The browser window is hidden and the editor taken out of the host before the members are
        // destroyed.
        window.showWindow (false);
        host.removeChildComponent (editor.get());
    }

    FocusedOwnerWindow host { { 60, 60, 1100, 579 } };
    OpenEditor editor;
    // These references are bound through editor, so they must stay declared after it.
    corvel::PluginWindowsHolder& holder = editor->getWindowsHolder();
    corvel::NonModalTopWindow& window = holder.getPresetsBrowserWindow();
    Browser& browser = *holder.getPresetsBrowser();
    bool shown = false;
};
}

TEST (PresetsBrowserWindow, BrowseOpensItAndItsTabsDividersHoverAndClicksWorkWithTheRealPointer)
{
    EditorPresetWorld world;
    writePreset (world.factory.getChildFile ("Basics/Init.qzpreset"));
    // Warm and Cold carry different dry values (-20 and -30) so a load can be seen in the
    // parameter. Deep lies in a subfolder of Bank.
    const auto warm = writePreset (world.user.getChildFile ("Bank/Warm.qzpreset"), "dry=\"-20\"");
    const auto cold = writePreset (world.user.getChildFile ("Bank/Cold.qzpreset"), "dry=\"-30\"");
    const auto deep = writePreset (world.user.getChildFile ("Bank/Sub/Deep.qzpreset"));
    auto& processor = world.start();
    auto& manager = world.manager();

    FocusedOwnerWindow host ({ 60, 60, 1100, 579 });
    OpenEditor editor (processor);
    host.addAndMakeVisible (editor.get());
    editor->setTopLeftPosition (0, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));

    // "Browse..." in the header's menu shows the window.
    auto& header = editor->getHeader();
    auto& holder = editor->getWindowsHolder();
    auto& window = holder.getPresetsBrowserWindow();
    auto& browser = *holder.getPresetsBrowser();
    // The item is looked up by its translated text because the header menu holds translated
    // labels.
    const int browse = itemIdOf (header.getPresetMenu().menu, TRANS ("Browse..."));
    ASSERT_NE (browse, 0);
    // The menu result is delivered directly rather than through a click; the real pointer is used
    // from the tabs on.
    header.headerMenuResult (browse, header.getPresetMenu());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isVisible() && browser.isShowing() && ! browser.isWalkingRoots(); }));
    pumpMessages (300);
    // Tab names are compared joined with commas, so both their order and their count are checked.
    EXPECT_EQ (browser.getTabbedButtonBar().getTabNames().joinIntoString (","), "factory,user,recent");

    // A click on the tab "user"; its bank chosen.
    const int userTab = browser.getTabIndex (Browser::userTab);
    ASSERT_TRUE (clickMouse (centreOf (*browser.getTabbedButtonBar().getTabButton (userTab))));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.getCurrentTabIndex() == userTab; }));
    auto& page = *browser.getPresetPages()[userTab];
    auto& tree = page.getBanksTree();
    ASSERT_TRUE (settled (tree));
    // Bank is the parent folder of Warm.
    ASSERT_TRUE (tree.selectFolder (warm.getParentDirectory()));
    ASSERT_TRUE (settled (tree));
    // Three files means the Bank listing includes presets in its subfolders: Warm, Cold and
    // Sub/Deep. On failure the folder and the files actually listed are printed.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getFiles().size() == 3; }))
        << page.getBankFolder() << ": " << page.getFiles().joinIntoString (", ");
    pumpMessages (200);
    saveScreenshot ("presets-browser-window", window.getScreenBounds());

    auto& table = page.getPresetsTable();
    // Column 2's cell at the preset's row is used. A missing cell gives (0, 0), so the pointer
    // goes to the screen corner and the following wait fails instead of dereferencing null.
    auto rowCentre = [&] (const juce::File& preset)
    {
        auto* cell = table.getListBox().getCellComponent (2, table.getModel().indexOfPath (preset.getFullPathName()));
        return cell != nullptr ? centreOf (*cell) : juce::Point<int>();
    };

    // Hovering a row shows it in the panel; a row's single click loads it as one undo step.
    ASSERT_TRUE (moveMouse (rowCentre (deep)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getInfoPanel().getNameField().getText() == "Deep"; }));

    const auto dryBefore = world.value ("dry");
    // The undo step count is taken before the click so the test can show that one click adds
    // exactly one step.
    const auto stepsBefore = processor.getUndoManager().getUndoDescriptions().size();
    ASSERT_TRUE (clickMouse (rowCentre (cold)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return manager.getCurrentPreset().getPath() == cold.getFullPathName(); }));
    // -30 is the dry value written into Cold.
    EXPECT_FLOAT_EQ (world.value ("dry"), -30.0f);
    EXPECT_EQ (processor.getUndoManager().getUndoDescriptions().size(), stepsBefore + 1);
    EXPECT_EQ (table.getSelectedPath(), cold.getFullPathName());

    // Over another row, then off the rows onto the panel: the current preset shows again.
    ASSERT_TRUE (moveMouse (rowCentre (deep)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getInfoPanel().getNameField().getText() == "Deep"; }));
    // Leaving the rows for the panel ends the hover, so the panel goes back to the loaded preset,
    // Cold.
    ASSERT_TRUE (moveMouse (centreOf (page.getInfoPanel())));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getInfoPanel().getNameField().getText() == "Cold"; }));

    // Undoing the single load step brings dry back to its value before Cold was loaded.
    ASSERT_TRUE (processor.getUndoManager().undo());
    EXPECT_FLOAT_EQ (world.value ("dry"), dryBefore);

    // The dividers follow the pointer, within their limits.
    auto* treeDivider = dynamic_cast<juce::StretchableLayoutResizerBar*> (page.getChildComponent (1));
    ASSERT_NE (treeDivider, nullptr);
    const int treeWidth = tree.getWidth();
    // A 60 pixel drag to the right must widen the tree, but never past half the page's width.
    ASSERT_TRUE (drag (centreOf (*treeDivider), centreOf (*treeDivider) + juce::Point<int> (60, 0)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.getWidth() > treeWidth; }));
    EXPECT_LE (tree.getWidth(), page.getWidth() / 2);

    // The table's parent holds the table, the panel and their divider; the last resizer bar found
    // among its children is used.
    auto& column = *table.getParentComponent();
    juce::StretchableLayoutResizerBar* panelDivider = nullptr;

    for (auto* child : column.getChildren())
        if (auto* bar = dynamic_cast<juce::StretchableLayoutResizerBar*> (child))
            panelDivider = bar;

    ASSERT_NE (panelDivider, nullptr);
    const int tableHeight = table.getHeight();
    // Dragging up 40 pixels shrinks the table, which must keep at least a fifth of the column's
    // height.
    ASSERT_TRUE (drag (centreOf (*panelDivider), centreOf (*panelDivider) - juce::Point<int> (0, 40)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return table.getHeight() < tableHeight; }));
    EXPECT_GE (table.getHeight(), column.getHeight() / 5);

    // The search field filters the table as it is typed into.
    ASSERT_TRUE (clickMouse (centreOf (browser.getSearchField())));
    // The click has given the search field keyboard focus, so xdotool's typing lands in it.
    ASSERT_TRUE (runXdotool ({ "type", "dee" }));
    // "dee" matches only Deep, which gives one row; clearing the search brings back all three.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return table.getModel().getRows().size() == 1; }));
    ASSERT_TRUE (clickMouse (centreOf (browser.getClearButton())));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return table.getModel().getRows().size() == 3; }));

    // The recent tab lists the preset loaded.
    const int recentTab = browser.getTabIndex (Browser::recentTab);
    ASSERT_TRUE (clickMouse (centreOf (*browser.getTabbedButtonBar().getTabButton (recentTab))));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.getRecentPage().isShowing(); }));
    // The earlier undo reverted the parameter, but Cold stays in the recent list.
    EXPECT_TRUE (browser.getRecentPage().getRecentFiles().contains (cold.getFullPathName()));

    window.showWindow (false);
    host.removeChildComponent (editor.get());
}

TEST (PresetsBrowserWindow, AClickOnAPresetAnotherInstanceDeletedSaysSoAndDropsTheRow)
{
    EditorPresetWorld world;
    const auto warm = writePreset (world.user.getChildFile ("Bank/Warm.qzpreset"), "dry=\"-20\"");
    const auto cold = writePreset (world.user.getChildFile ("Bank/Cold.qzpreset"), "dry=\"-30\"");
    auto& processor = world.start();
    // The second instance deletes the file from outside this editor, so this browser's list is out
    // of date.
    auto other = corvel::createPluginInstance<ProductWithEditor>();

    ShownBrowser shown (processor);
    ASSERT_TRUE (shown.shown);
    auto& window = shown.window;
    auto& browser = shown.browser;
    const int userTab = browser.getTabIndex (Browser::userTab);
    // The tab is chosen directly here; the click on a tab is covered by the first test.
    browser.setCurrentTabIndex (userTab);
    auto& page = *browser.getPresetPages()[userTab];
    ASSERT_TRUE (settled (page.getBanksTree()));
    ASSERT_TRUE (page.getBanksTree().selectFolder (warm.getParentDirectory()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getFiles().size() == 2 && ! page.isListing(); }));

    // The other instance deletes "Cold"; this one still lists it until it looks again.
    ASSERT_TRUE (other->getPresetManager()->getFileOperations().deletePreset (cold));
    auto& table = page.getPresetsTable();
    // The cell is found after the deletion, which shows the row is still listed.
    auto* cell = table.getListBox().getCellComponent (2, table.getModel().indexOfPath (cold.getFullPathName()));
    ASSERT_NE (cell, nullptr);
    const auto stepsBefore = processor.getUndoManager().getUndoDescriptions().size();
    ASSERT_TRUE (clickMouse (centreOf (*cell)));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return table.getNotice() != nullptr && table.getNotice()->isShowing(); }));
    EXPECT_EQ (table.getNotice()->getMessage(), TRANS ("This preset is no longer there: it was deleted or moved elsewhere."));
    // The gone row has been dropped, leaving only Warm.
    EXPECT_EQ (fileNames (table.getModel().getRows()).joinIntoString (","), "Warm");
    pumpMessages (200);
    // The union is taken because the notice can lie partly outside the browser window.
    saveScreenshot ("presets-browser-gone-preset", table.getNotice()->getScreenBounds().getUnion (window.getScreenBounds()));

    // "OK" closes the notice; nothing was loaded, and the list stays without the preset.
    ASSERT_TRUE (clickMouse (centreOf (*table.getNotice()->getButton (0))));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return table.getNotice() == nullptr; }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! page.isListing(); }));
    EXPECT_EQ (page.getFiles().joinIntoString (","), warm.getFullPathName());
    EXPECT_EQ (processor.getUndoManager().getUndoDescriptions().size(), stepsBefore);
    // An empty path shows that no preset has been loaded since the processor started.
    EXPECT_TRUE (world.manager().getCurrentPreset().getPath().isEmpty());
}

// The preset in use lies in the user root itself: the browser opens on the root's list with its
// row selected. "Rename" from a row's right-click menu, typed on the keyboard: the renamed row
// stays selected and the panel shows it under its new name.
TEST (PresetsBrowserWindow, APresetInTheUserRootShowsItsRowAndARenamedRowStaysSelectedAndShown)
{
    EditorPresetWorld world;
    const auto loose = writePreset (world.user.getChildFile ("Loose.qzpreset"));
    const auto cold = writePreset (world.user.getChildFile ("Bank/Cold.qzpreset"), "dry=\"-30\"");
    auto& processor = world.start();
    // The preset is loaded before the editor opens, so the browser must open on it.
    world.manager().getCurrentPreset().loadPresetFile (loose, nullptr);

    ShownBrowser shown (processor);
    ASSERT_TRUE (shown.shown);
    auto& window = shown.window;
    auto& browser = shown.browser;
    const int userTab = browser.getTabIndex (Browser::userTab);
    auto& page = *browser.getPresetPages()[userTab];
    auto& table = page.getPresetsTable();
    auto& info = page.getInfoPanel();
    ASSERT_TRUE (settled (page.getBanksTree()));
    // Two files: the root's listing counts Loose and, from its subfolder, Cold.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getFiles().size() == 2 && ! page.isListing(); }));
    pumpMessages (200);
    saveScreenshot ("presets-browser-root-preset", window.getScreenBounds());

    EXPECT_EQ (browser.getCurrentTabIndex(), userTab);
    // The selected folder is the user root itself, not a bank inside it.
    EXPECT_EQ (page.getBanksTree().getFileTree().getSelectedFile(), world.user);
    EXPECT_EQ (table.getSelectedPath(), loose.getFullPathName());
    EXPECT_EQ (info.getNameField().getText(), "Loose");

    // The right button on "Cold" selects its row and opens the menu; "Rename" opens its name.
    auto* coldName = table.getListBox().getCellComponent (2, table.getModel().indexOfPath (cold.getFullPathName()));
    ASSERT_NE (coldName, nullptr);
    // xdotool's button 3 is the right button.
    ASSERT_TRUE (moveMouse (centreOf (*coldName)) && runXdotool ({ "click", "3" }));
    juce::Component* menu = nullptr;
    // Depending on where the menu is placed, it is either a desktop window named "menu" or a menu
    // inside the editor, so the wait accepts either.
    ASSERT_TRUE (pumpMessagesUntil ([&]
    {
        menu = findDesktopComponentNamed ("menu");
        return menu != nullptr || ! openMenus (*shown.editor).empty();
    }));
    pumpMessages (300);
    // After the pause the menu is looked up again in the same place it was found, because it may
    // have closed in the meantime.
    menu = menu != nullptr ? findDesktopComponentNamed ("menu") : openMenus (*shown.editor).front();
    ASSERT_NE (menu, nullptr) << "the menu closed by itself";
    EXPECT_EQ (table.getSelectedPath(), cold.getFullPathName());
    // The menu's first item is "Rename".
    ASSERT_TRUE (clickMouse (centreOf (*itemsOf (*menu).front())));

    auto* name = dynamic_cast<juce::Label*> (coldName);
    ASSERT_NE (name, nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return name->isBeingEdited(); }));
    // Ctrl+A selects the old name so the typed text replaces it.
    ASSERT_TRUE (runXdotool ({ "key", "ctrl+a" }));
    ASSERT_TRUE (runXdotool ({ "type", "Chilly" }));
    // The test waits until the editor holds the full new name before pressing Return, so no
    // keystroke arrives after the edit is committed.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return name->getCurrentTextEditor() != nullptr && name->getCurrentTextEditor()->getText() == "Chilly"; }));
    ASSERT_TRUE (runXdotool ({ "key", "Return" }));

    // The rename keeps the folder and the extension and changes only the file's base name.
    const auto chilly = cold.getSiblingFile ("Chilly.qzpreset");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return chilly.existsAsFile() && page.getFiles().contains (chilly.getFullPathName()); }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! page.isListing(); }));
    pumpMessages (200);
    saveScreenshot ("presets-browser-renamed", window.getScreenBounds());
    EXPECT_EQ (table.getSelectedPath(), chilly.getFullPathName());
    EXPECT_EQ (info.getNameField().getText(), "Chilly");
    // The bank field shows the name of the preset's folder.
    EXPECT_EQ (info.getBankField().getText(), "Bank");
}
