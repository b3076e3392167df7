// A connection row of the editor's modulation area on a display: its destination box opened
// with the real pointer shows the coloured groups, and a destination picked from a group's
// submenu becomes the connection's.

#include "gui/DisplaySupport.h"
#include "unit/support/ConnectionRowSupport.h"
#include "unit/support/EditorTestSupport.h"

#include "editor/ShardexEditor.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/ShardexMainComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (ConnectionMenuWindow, TheDestinationMenuShowsColouredGroupsAndTakesAPickFromASubmenu)
{
    ScopedTestFolders folders;
    ScopedHostActive hostActive (true);
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    auto& matrix = processor->getModulationMatrix();
    OpenEditor editor (*processor);

    // In a focused window of the host's, or JUCE dismisses the menu at once.
    FocusedOwnerWindow window ({ 40, 40, editor->getWidth(), editor->getHeight() });
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));
    pumpMessages (500);  // the window settles; a move closes the editor's menus

    // The rows of the modulation area, along the bottom of the editor.
    auto& modulations = dynamic_cast<ShardexEditor&> (*editor).getMainPanel().getModulationsPanel();
    ASSERT_TRUE (modulations.isShowing());
    const auto connection = addConnection (matrix, "LfoProcessor0", "bitCrusherDrive", 0.5, -0.25);
    addConnection (matrix, "StepSequencerProcessor0", "waveCrusherMorph", -0.3, 0.0);
    auto& column = modulations.getConnections().getLeftViewport();
    auto& box = modulations.getConnections().getRowOf (connection)->getDestinationBox();
    ASSERT_TRUE (pumpMessagesUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));

    ASSERT_TRUE (clickMouse (box.getScreenBounds().getCentre()));
    std::vector<juce::Component*> menus;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menus = openMenus (*editor)).size() == 1; }));
    pumpMessagesUntil ([] { return false; }, 300);

    // One entry per group of the product; the pointer rests on the bit-crusher's, which opens
    // its submenu.
    menus = openMenus (*editor);
    ASSERT_EQ (menus.size(), 1u) << "the menu closed by itself";
    auto groups = itemsOf (*menus[0]);
    ASSERT_EQ (groups.size(), 10u);
    ASSERT_TRUE (moveMouse (groups[1]->getScreenBounds().getCentre()));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (menus = openMenus (*editor)).size() == 2; }));
    pumpMessagesUntil ([] { return false; }, 300);
    saveScreenshot ("connection-destination-menu", menus[0]->getScreenBounds().getUnion (menus[1]->getScreenBounds())
                                                       .getUnion (column.getScreenBounds()).expanded (10));

    // The bit-crusher's parameters in their order: drive (this connection's, disabled), crush.
    auto parameters = itemsOf (*menus[1]);
    ASSERT_EQ (parameters.size(), 4u);
    ASSERT_TRUE (moveMouse (parameters[1]->getScreenBounds().getCentre()));
    pumpMessagesUntil ([] { return false; }, 100);
    ASSERT_TRUE (clickMouse (parameters[1]->getScreenBounds().getCentre()));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return connection[qz::ModulationIds::destination].toString() == "bitCrusherCrush"; }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return openMenus (*editor).empty(); }));
    EXPECT_EQ (box.getText(), "Bitcrush > Crush");

    moveMouse ({ 5, 5 });
    window.removeChildComponent (editor.get());
}
