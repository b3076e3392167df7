// The wave-crusher's wavetable chooser in the product's editor on a display: the arrows show
// under the pointer, the menu of the waves folder opens with its nested folders, and a table
// picked from a submenu becomes the current one in one undo step.

#include "gui/DisplaySupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/WavetableFiles.h"

#include "editor/ShardexEditor.h"
#include "panels/ShardexMainComponent.h"
#include "panels/WaveCrusherComponent.h"
#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (WavetableMenuWindow, TheChooserOpensTheFolderTreeAndTakesAPickFromASubmenu)
{
    ScopedTestFolders folders;
    ScopedHostActive hostActive (true);
    auto processor = corvel::createPluginInstance<ShardexPlugin>();

    auto waves = folders.root.getChildFile ("waves");
    for (auto* name : { "01 sine.wav", "02 saw.wav", "bells/deep/low bell.wav", "bells/high bell.wav", "pads/warm.wav" })
        writePcmWav (waves.getChildFile (name), 2048);
    ASSERT_TRUE (waves.createSymbolicLink (waves.getChildFile ("bells/loop"), true));

    auto& loader = processor->getWaveCrusher().getLoader();
    loader.setUpFolders (waves, folders.root.getChildFile ("restored"));
    // Waits up to 5000 ms for the first wavetable to finish loading, so the editor opens on a
    // finished table and the chooser can show its picture.
    ASSERT_TRUE (loader.getCurrentWavetable()->waitUntilFinished (5000));
    pumpMessages (100);

    OpenEditor editor (*processor);
    FocusedOwnerWindow window ({ 40, 40, editor->getWidth(), editor->getHeight() });
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));
    pumpMessages (500);

    auto& chooser = dynamic_cast<ShardexEditor&> (*editor).getMainPanel().getWaveCrusherPanel().getChooser();
    ASSERT_TRUE (chooser.isShowingPicture());
    EXPECT_FALSE (chooser.getNextArrow().isVisible());

    // The arrows come with the pointer and go with it.
    ASSERT_TRUE (moveMouse (chooser.getScreenBounds().getCentre()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return chooser.getNextArrow().isVisible() && chooser.getPreviousArrow().isVisible(); }));

    ASSERT_TRUE (clickMouse (chooser.getThumbnailButton().getScreenBounds().getCentre()));
    std::vector<juce::Component*> menus;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menus = openMenus (*editor)).size() == 1; }));
    // A predicate that never holds just runs the loop for 300 ms, so the menu can settle; the list
    // is then read again to catch a menu that closed itself in that time.
    pumpMessagesUntil ([] { return false; }, 300);

    // 01 sine, 02 saw, bells, pads; the pointer on "bells" opens its submenu, then "deep".
    menus = openMenus (*editor);
    ASSERT_EQ (menus.size(), 1u) << "the menu closed by itself";
    auto top = itemsOf (*menus[0]);
    ASSERT_EQ (top.size(), 4u);
    // The items are 01 sine, 02 saw, bells and pads, so index 2 is the bells folder.
    ASSERT_TRUE (moveMouse (top[2]->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menus = openMenus (*editor)).size() == 2; }));
    pumpMessagesUntil ([] { return false; }, 300);
    auto bells = itemsOf (*menus[1]);
    // Bells holds only deep and high bell, so the loop link placed in it must not add an item.
    ASSERT_EQ (bells.size(), 2u);
    // Index 0 is the deep folder, listed before high bell.
    ASSERT_TRUE (moveMouse (bells[0]->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menus = openMenus (*editor)).size() == 3; }));
    pumpMessagesUntil ([] { return false; }, 300);
    saveScreenshot ("wavetable-menu", menus[0]->getScreenBounds().getUnion (menus[2]->getScreenBounds())
                                          .getUnion (chooser.getScreenBounds()).expanded (10));

    auto deep = itemsOf (*menus[2]);
    ASSERT_EQ (deep.size(), 1u);
    // The history is cleared here, so the canUndo check further down can only pass through the
    // step the pick adds.
    processor->getUndoManager().clearUndoHistory();
    ASSERT_TRUE (moveMouse (deep[0]->getScreenBounds().getCentre()));
    // Hovering for 100 ms first lets the item take the highlight before the click lands on it.
    pumpMessagesUntil ([] { return false; }, 100);
    ASSERT_TRUE (clickMouse (deep[0]->getScreenBounds().getCentre()));

    const auto low = waves.getChildFile ("bells/deep/low bell.wav").getFullPathName();
    // The pick goes through the loader, so the test waits for its current path to become the
    // chosen file rather than reading it at once.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return loader.getCurrentWavetable()->getPath() == low; }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return openMenus (*editor).empty(); }));
    EXPECT_TRUE (processor->getUndoManager().canUndo());
    EXPECT_EQ (chooser.getCurrentFile(), low);

    // The window starts at (40, 40), so (5, 5) lies outside the editor and the arrows should go.
    ASSERT_TRUE (moveMouse ({ 5, 5 }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! chooser.getNextArrow().isVisible(); }));
}
