// The connection list of the editor's modulation area on a display, used with the real
// pointer: clicks on the row that adds a connection (which moves under the pointer into the
// right column, and stays under it at the column's foot once the column scrolls), the wheel
// over a column that holds more than it shows, and a row switched off and deleted with its
// button; and after the editor was closed and opened again with a full right column, a row made
// by dragging a modulator's handle onto a knob, shown with the creation row under it.

#include "gui/DisplaySupport.h"
#include "unit/support/ConnectionRowSupport.h"
#include "unit/support/EditorTestSupport.h"

#include "editor/ShardexEditor.h"
#include "modulation_ui/ModulationsComponent.h"
#include "panels/ShardexMainComponent.h"
#include "panels/ShardexOutputComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
bool settleConnectionList ()
{
    return pumpMessagesUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
}

juce::Point<int> screenCentreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }
}

TEST (ConnectionListWindow, CreationClicksWheelAndDeleteWithThePointer)
{
    ScopedTestFolders folders;
    ScopedHostActive hostActive (true);
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    auto& matrix = processor->getModulationMatrix();
    auto& tree = matrix.getTree();
    auto& undo = processor->getUndoManager();
    OpenEditor editor (*processor);

    FocusedOwnerWindow window ({ 40, 40, editor->getWidth(), editor->getHeight() });
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));

    auto& connections = dynamic_cast<ShardexEditor&> (*editor).getMainPanel().getModulationsPanel().getConnections();
    auto& creation = connections.getCreationRow();

    // Each click in the button of the creation row adds one connection, also the one that
    // moves the creation row into the right column while the button is down.
    for (int added = 1; added <= 5; ++added)
    {
        ASSERT_TRUE (settleConnectionList ());
        const int before = tree.getNumChildren();
        const auto button = creation.getScreenPosition() + juce::Point<int> (creation.getHeight() + 4, creation.getHeight() / 2);
        ASSERT_TRUE (clickMouse (button));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.getNumChildren() == before + 1; })) << "click " << added;
    }

    EXPECT_EQ (tree.getNumChildren(), 6);
    EXPECT_EQ (creation.getParentComponent(), &connections.getRightColumn());
    EXPECT_EQ (connections.getRightColumn().getNumItems(), 2);

    // Twelve connections: the right column holds eight entries, and the wheel scrolls it.
    for (int i = 0; i < 6; ++i)
        addConnection (matrix, matrix.getSourceNames()[i], matrix.getDestinationIDs()[i], 0.5, 0.0);

    ASSERT_TRUE (settleConnectionList ());
    auto& viewport = connections.getRightViewport();
    ASSERT_TRUE (moveMouse (screenCentreOf (viewport)));
    pumpMessages (100);
    ASSERT_TRUE (runXdotool ({ "click", "--repeat", "3", "5" }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return viewport.getViewPositionY() > 0; })) << "the wheel scrolls the column";
    saveScreenshot ("connection-list-scrolled", viewport.getScreenBounds().expanded (10));

    // The first row switched off with its switch shows its delete button, which removes it;
    // one undo brings it back.
    auto* row = connections.getRow (1);
    ASSERT_NE (row, nullptr);
    const auto connection = row->state;
    const auto uuid = connection[qz::ModulationIds::uuid].toString();
    ASSERT_TRUE (clickMouse (screenCentreOf (row->getActiveButton())));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! (bool) connection.getProperty (qz::ModulationIds::active, true); }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return row->getDeleteButton().isVisible(); }));
    ASSERT_TRUE (clickMouse (screenCentreOf (row->getDeleteButton())));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! connection.getParent().isValid(); }));
    EXPECT_EQ (connections.getNumRows(), tree.getNumChildren());
    EXPECT_EQ (connections.getRowOf (connection), nullptr);

    undo.undo();
    const auto restored = matrix.findConnectionByUuid (uuid);
    ASSERT_TRUE (restored.isValid());
    ASSERT_NE (connections.getRowOf (restored), nullptr);
    EXPECT_TRUE (connections.getRowOf (restored)->getDeleteButton().isVisible()) << "restored as it went, switched off";
    EXPECT_EQ (connections.getNumRows(), tree.getNumChildren());

    moveMouse ({ 5, 5 });
    window.removeChildComponent (editor.get());
}

TEST (ConnectionListWindow, ClicksAtOneSpotKeepAddingRowsOnceTheRightColumnScrolls)
{
    ScopedTestFolders folders;
    ScopedHostActive hostActive (true);
    auto processor = corvel::createPluginInstance<ShardexPlugin>();
    auto& matrix = processor->getModulationMatrix();
    auto& tree = matrix.getTree();

    // Nine rows: the creation row is the last of the ten entries the columns show.
    for (int i = 0; i < 8; ++i)
        addConnection (matrix, matrix.getSourceNames()[i], matrix.getDestinationIDs()[i], 0.5, 0.0);

    OpenEditor editor (*processor);
    FocusedOwnerWindow window ({ 40, 40, editor->getWidth(), editor->getHeight() });
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));

    auto& connections = dynamic_cast<ShardexEditor&> (*editor).getMainPanel().getModulationsPanel().getConnections();
    auto& creation = connections.getCreationRow();
    auto& viewport = connections.getRightViewport();
    ASSERT_TRUE (settleConnectionList ());
    ASSERT_EQ (creation.getParentComponent(), &connections.getRightColumn());
    ASSERT_TRUE (viewport.getScreenBounds().contains (creation.getScreenBounds()));

    // The spot is taken once; each click there adds a row, the column scrolls by one, and the
    // creation row is back under the pointer.
    const auto spot = creation.getScreenPosition() + juce::Point<int> (creation.getHeight() + 4, creation.getHeight() / 2);

    for (int click = 1; click <= 6; ++click)
    {
        const int before = tree.getNumChildren();
        ASSERT_TRUE (clickMouse (spot));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.getNumChildren() == before + 1; })) << "click " << click;
        ASSERT_TRUE (settleConnectionList ());
        EXPECT_TRUE (creation.getScreenBounds().contains (spot)) << "click " << click;

        auto* newest = connections.getRowOf (tree.getChild (tree.getNumChildren() - 1));
        ASSERT_NE (newest, nullptr);
        EXPECT_TRUE (viewport.getScreenBounds().contains (newest->getScreenBounds())) << "click " << click;
    }

    EXPECT_EQ (tree.getNumChildren(), 15);
    EXPECT_GT (viewport.getViewPositionY(), 0);
    saveScreenshot ("connection-list-added-at-one-spot", viewport.getScreenBounds().expanded (10));

    moveMouse ({ 5, 5 });
    window.removeChildComponent (editor.get());
}

TEST (ConnectionListWindow, AfterReopeningARowDraggedOntoAKnobShowsWithTheCreationRowUnderIt)
{
    struct Case
    {
        const char* name;
        bool lastRowEmpty;  // left by a click on the creation row: the drop fills it
        bool scrolledToTheFoot;  // as the user left the column; else its top, as the editor opens it
    };

    const Case cases[] = { { "a new row, the column at its top", false, false },
                           { "a new row, the column at its foot", false, true },
                           { "the empty last row filled, the column at its top", true, false },
                           { "the empty last row filled, the column at its foot", true, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedTestFolders folders;
        ScopedHostActive hostActive (true);
        auto processor = corvel::createPluginInstance<ShardexPlugin>();
        auto& matrix = processor->getModulationMatrix();
        auto& tree = matrix.getTree();

        // Ten rows: five in the right column, the creation row under them out of sight.
        tree.removeAllChildren (nullptr);

        for (int i = 0; i < 10; ++i)
            if (c.lastRowEmpty && i == 9)
                matrix.addEmptyConnection();
            else
                addConnection (matrix, "EnvProcessor0", matrix.getDestinationIDs()[i], 0.5, 0.0);

        FocusedOwnerWindow window ({ 40, 40, 1100, 579 });

        {
            OpenEditor first (*processor);
            window.setSize (first->getWidth(), first->getHeight());
            window.addAndMakeVisible (*first);
            first->setTopLeftPosition (0, 0);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return first->isShowing(); }));
            ASSERT_TRUE (settleConnectionList ());
            window.removeChildComponent (first.get());
        }

        OpenEditor editor (*processor);
        window.addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isShowing(); }));

        auto& main = dynamic_cast<ShardexEditor&> (*editor).getMainPanel();
        auto& connections = main.getModulationsPanel().getConnections();
        auto& viewport = connections.getRightViewport();
        auto& creation = connections.getCreationRow();

        if (c.scrolledToTheFoot)
            viewport.setViewPosition (0, connections.getRightColumn().getHeight());

        // LFO 1's handle, on its thumbnail, dragged onto the wet knob, right after opening.
        auto& handle = main.getModulationsPanel().getGallery().getThumbnail (0)->getDragHandle();
        const auto from = screenCentreOf (handle);
        const auto to = screenCentreOf (main.getOutputPanel().getWetSlider());
        ASSERT_TRUE (moveMouse (from));
        ASSERT_TRUE (pressMouse());

        for (int step = 1; step <= 10; ++step)
        {
            ASSERT_TRUE (moveMouse (from + (to - from) * step / 10));
            pumpMessages (20);
        }

        ASSERT_TRUE (releaseMouse());
        const auto made = [&] { return qz::ModulationMatrix::findModulation (tree, "LfoProcessor0", "wet"); };
        ASSERT_TRUE (pumpMessagesUntil (made)) << "the drop made a connection";
        EXPECT_EQ (tree.getNumChildren(), c.lastRowEmpty ? 10 : 11);
        ASSERT_TRUE (settleConnectionList ());

        auto* newest = connections.getRowOf (tree.getChild (tree.getNumChildren() - 1));
        ASSERT_NE (newest, nullptr);
        ASSERT_EQ (newest->getParentComponent(), &connections.getRightColumn());
        ASSERT_EQ (creation.getParentComponent(), &connections.getRightColumn());
        EXPECT_EQ (creation.getY(), newest->getBottom()) << "the creation row right under the new row";
        EXPECT_TRUE (viewport.getViewArea().contains (newest->getBounds())) << "the new row in full";
        EXPECT_TRUE (viewport.getViewArea().contains (creation.getBounds())) << "the creation row in full";
        saveScreenshot ("connection-list-dropped-after-reopening-" + juce::String (&c - cases),
                        viewport.getScreenBounds().expanded (10));

        moveMouse ({ 5, 5 });
        window.removeChildComponent (editor.get());
    }
}
