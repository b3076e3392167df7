// The presets table in a real window: its context menu opened with the real right button, a
// rename typed on the keyboard, a double-click that edits a name, and the recent tab's list
// kept in place under the pointer after a click.

#include "gui/DisplaySupport.h"
#include "unit/support/PresetBrowserTestSupport.h"

#include "presets_ui/RecentPresetsTableComponent.h"
#include "presets_ui/RenameRefusalNote.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
bool rightClick (juce::Point<int> screenPosition)
{
    return moveMouse (screenPosition) && runXdotool ({ "click", "3" });
}

bool doubleClick (juce::Point<int> screenPosition)
{
    return moveMouse (screenPosition) && runXdotool ({ "click", "--repeat", "2", "--delay", "60", "1" });
}

/** The menu's visible parts (items and separators), top to bottom. */
std::vector<juce::Component*> menuParts (juce::Component& menu)
{
    std::vector<juce::Component*> parts;

    for (auto* child : menu.getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            parts.push_back (child);

    std::sort (parts.begin(), parts.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    return parts;
}
}

TEST (PresetsTableWindow, TheRightClickMenuRenamesWithTheKeyboardAndADoubleClickEditsAName)
{
    BrowserWorld world;
    FocusedOwnerWindow window ({ 100, 100, 460, 360 });
    auto ownerHolder = std::make_unique<TableOwner> (world.manager());
    auto& owner = *ownerHolder;
    auto& table = owner.table;
    table.getListBox().setRowHeight (26);
    table.getListBox().setHeaderHeight (26);
    window.addAndMakeVisible (table);
    table.setBounds (20, 20, 420, 300);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return table.isShowing(); }));
    pumpMessages (300);

    // On a factory preset: four items 20 pixels high (three quarters of 26, the half to the
    // even neighbour) between two separators.
    ASSERT_TRUE (rightClick (owner.cell (world.init)->getScreenBounds().getCentre()));
    juce::Component* menu = nullptr;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menu = findDesktopComponentNamed ("menu")) != nullptr; }));
    pumpMessages (300);
    menu = findDesktopComponentNamed ("menu");
    ASSERT_NE (menu, nullptr) << "the menu closed by itself";
    saveScreenshot ("presets-table-menu", menu->getScreenBounds().getUnion (table.getScreenBounds()).expanded (20));

    auto parts = menuParts (*menu);
    ASSERT_EQ (parts.size(), 6u);
    for (auto index : { 0, 1, 3, 5 })
        EXPECT_EQ (parts[(size_t) index]->getHeight(), 20) << index;

    EXPECT_EQ (table.getSelectedPath(), world.init.getFullPathName());
    EXPECT_TRUE (runXdotool ({ "key", "Escape" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return findDesktopComponentNamed ("menu") == nullptr; }));

    // On a user preset: "Rename" opens its name for editing; the typed name renames the file.
    ASSERT_TRUE (rightClick (owner.cell (world.cold)->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menu = findDesktopComponentNamed ("menu")) != nullptr; }));
    pumpMessages (300);
    menu = findDesktopComponentNamed ("menu");
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (clickMouse (menuParts (*menu)[0]->getScreenBounds().getCentre()));
    auto* coldName = owner.cell (world.cold);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return coldName->isBeingEdited(); }));
    ASSERT_TRUE (runXdotool ({ "key", "ctrl+a" }));
    ASSERT_TRUE (runXdotool ({ "type", "Hot" }));

    // The field fills the name's cell, what is typed in it to be read.
    auto* field = coldName->getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return field->getText() == "Hot"; }));
    EXPECT_EQ (field->getBounds(), coldName->getLocalBounds());
    EXPECT_GE (field->getTextWidth(), 1);
    EXPECT_LE (field->getTextWidth(), field->getWidth());
    EXPECT_TRUE (field->isShowing());
    pumpMessages (100);
    saveScreenshot ("presets-table-rename-typing", table.getScreenBounds().expanded (10));

    ASSERT_TRUE (runXdotool ({ "key", "Return" }));
    const auto hot = world.cold.getSiblingFile ("Hot.qzpreset");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return hot.existsAsFile(); }));
    EXPECT_FALSE (world.cold.exists());
    EXPECT_TRUE (owner.shown().contains ("Bank/Hot"));

    // A double-click on a user preset's name edits it; a click elsewhere throws the edit away.
    auto* warmName = owner.cell (world.warm);
    ASSERT_TRUE (doubleClick (warmName->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return warmName->isBeingEdited(); }));
    EXPECT_EQ (world.manager().getCurrentPreset().getPath(), world.warm.getFullPathName());
    ASSERT_TRUE (runXdotool ({ "type", "Lost" }));
    ASSERT_TRUE (clickMouse (window.getScreenBounds().getBottomRight() - juce::Point<int> (10, 10)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! warmName->isBeingEdited(); }));
    EXPECT_TRUE (world.warm.existsAsFile());
    EXPECT_EQ (warmName->getText(), "Warm");

    // The window goes (the host closes the editor) while a name is being edited.
    ASSERT_TRUE (doubleClick (warmName->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return warmName->isBeingEdited(); }));
    ownerHolder.reset();
    pumpMessages (300);
    EXPECT_TRUE (world.warm.existsAsFile());
}

TEST (PresetsTableWindow, ARefusedRenameSaysWhyUnderTheNameUntilTheNextClick)
{
    BrowserWorld world;
    FocusedOwnerWindow window ({ 100, 100, 460, 360 });
    TableOwner owner (world.manager());
    auto& table = owner.table;
    table.getListBox().setRowHeight (26);
    window.addAndMakeVisible (table);
    table.setBounds (20, 20, 420, 300);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return table.isShowing(); }));
    pumpMessages (300);

    // Warm's name given Cold's: refused, the old name back, and the reason under it.
    auto* warmName = owner.cell (world.warm);
    ASSERT_TRUE (doubleClick (warmName->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return warmName->isBeingEdited(); }));
    ASSERT_TRUE (runXdotool ({ "key", "ctrl+a" }));
    ASSERT_TRUE (runXdotool ({ "type", "Cold" }));
    ASSERT_TRUE (runXdotool ({ "key", "Return" }));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return table.getModel().getRenameRefusalNote() != nullptr; }));
    auto& note = *table.getModel().getRenameRefusalNote();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return note.isShowing(); }));
    pumpMessages (200);
    saveScreenshot ("presets-table-rename-refused", table.getScreenBounds().expanded (10));
    EXPECT_EQ (note.getText(), "A preset with this name already exists!");
    EXPECT_TRUE (note.isShowing()) << "the scroll that showed the row leaves it";
    warmName = owner.cell (world.warm);
    EXPECT_EQ (warmName->getText(), "Warm");
    EXPECT_EQ (note.getScreenY(), warmName->getScreenBounds().getBottom());
    EXPECT_TRUE (world.warm.existsAsFile());
    EXPECT_TRUE (world.cold.existsAsFile());

    // A click on another row takes it away (and loads that row's preset).
    ASSERT_TRUE (clickMouse (owner.cell (world.fullMoon)->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! note.isVisible(); }));
    EXPECT_EQ (world.manager().getCurrentPreset().getPath(), world.fullMoon.getFullPathName());
    window.removeChildComponent (&table);
}

TEST (PresetsTableWindow, ADoubleClickInTheRecentTabStaysOnItsPresetTheListFollowingWhenThePointerLeaves)
{
    BrowserWorld world;
    auto& manager = world.manager();

    for (auto& preset : { world.cold, world.warm, world.moon })
        manager.getCurrentPreset().loadPresetFile (preset, nullptr);

    FocusedOwnerWindow window ({ 100, 100, 460, 460 });
    corvel::RecentPresetsTableComponent recent (manager);
    recent.getPresetsTable().getListBox().setRowHeight (26);
    window.addAndMakeVisible (recent);
    recent.setBounds (20, 20, 420, 420);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return recent.isShowing(); }));
    pumpMessages (300);
    ASSERT_EQ (fileNames (recent.getRecentFiles()).joinIntoString (","), "x,Warm,Cold");

    auto& table = recent.getPresetsTable();
    const auto row = table.getModel().indexOfPath (world.cold.getFullPathName());
    auto* coldName = dynamic_cast<juce::Label*> (table.getListBox().getCellComponent (2, row));
    ASSERT_NE (coldName, nullptr);
    const auto stepsBefore = world.undoSteps();

    // The first click loads Cold; the second lands on Cold again, not on the preset that
    // would have moved under the pointer, and edits its name.
    ASSERT_TRUE (doubleClick (coldName->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return coldName->isBeingEdited(); }));
    EXPECT_EQ (manager.getCurrentPreset().getPath(), world.cold.getFullPathName());
    EXPECT_EQ (world.undoSteps(), stepsBefore + 1);
    EXPECT_EQ (fileNames (recent.getRecentFiles()).joinIntoString (","), "x,Warm,Cold");
    ASSERT_TRUE (runXdotool ({ "key", "Escape" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! coldName->isBeingEdited(); }));

    // Off the table, over the information panel: the list shows the new order.
    ASSERT_TRUE (moveMouse (recent.getInfoPanel().getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fileNames (recent.getRecentFiles()).joinIntoString (",") == "Cold,x,Warm"; }));
    EXPECT_EQ (table.getModel().getPath (table.getListBox().getSelectedRow()), world.cold.getFullPathName());
    EXPECT_TRUE (world.cold.existsAsFile());

    window.removeChildComponent (&recent);
}
