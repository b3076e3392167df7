/*
 * Tests the modulation area's two columns of connection rows against the matrix's value tree: the
 * first five entries stand on the left, the rest and the creation row on the right, and tints
 * alternate by place. PanelRig builds the area at 1100 x 190 with the product look and reports
 * each column as a string like "row 0 row 1 + | ", so layouts compare as text. Tests edit the tree
 * directly, through row controls, undo/redo and preset loads, then check that rows match the tree,
 * slide to their slots and scroll into view. Other tests cover lazy building of rows out of sight,
 * destination groups, the look, and the language of destination names.
 */
#include "unit/support/ConnectionRowSupport.h"
#include "unit/support/ControlTestSupport.h"

#include "modulation_ui/ModulationsComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;
namespace ids = qz::ModulationIds;

namespace
{
/** The product processor's modulation area in the product look, 1100 x 190 as a 1100-wide
    editor shows it (columns a third of the width, rows 34 high), starting with the new instance's one
    empty connection. */
struct PanelRig
{
    // The look is set and the size given before the destination groups are handed down, so rows
    // are laid out in the product look at the 1100-wide size.
    PanelRig()
    {
        panel.setLookAndFeel (&look);
        panel.setSize (1100, 190);
        panel.setDestinationGroups (moduleColours::makeDestinationGroups());
    }

    // Stops any running slide so the shared Desktop animator is not left moving components the
    // panel is about to delete.
    ~PanelRig()
    {
        for (auto* column : { &columns().getLeftColumn(), &columns().getRightColumn() })
            for (auto* child : column->getChildren())
                juce::Desktop::getInstance().getAnimator().cancelAnimation (child, false);

        // Clears the panel's pointer to the rig's look before the members are torn down.
        panel.setLookAndFeel (nullptr);
    }

    qz::ConnectionColumns& columns() { return panel.getConnections(); }
    qz::ComponentListContainer& left() { return columns().getLeftColumn(); }
    qz::ComponentListContainer& right() { return columns().getRightColumn(); }

    /** The entries of a column top to bottom: "row N" for the row of child N, "+" for the
        creation row. */
    juce::String entriesOf (qz::ComponentListContainer& column)
    {
        juce::StringArray entries;

        // Each entry is named by its connection's index in the tree, not by its position in the
        // column. A row out of tree order therefore shows up in the string.
        for (int i = 0; i < column.getNumItems(); ++i)
        {
            auto* item = column.getItem (i);

            if (item == &columns().getCreationRow())
                entries.add ("+");
            else if (auto* row = dynamic_cast<qz::ModConnectionComp*> (item))
                entries.add ("row " + juce::String (matrix.getTree().indexOf (row->state)));
            else
                entries.add ("?");
        }

        return entries.joinIntoString (" ");
    }

    // An empty right column still leaves the separator, e.g. "row 0 + | " for a single row.
    juce::String layout() { return entriesOf (left()) + " | " + entriesOf (right()); }

    // Sources cycle through the first 12 names, and destinations are indexed by the running count.
    // So added must stay below the number of destination IDs over a test's calls.
    void addConnections (int count)
    {
        for (int i = 0; i < count; ++i, ++added)
            addConnection (matrix, matrix.getSourceNames()[added % 12], matrix.getDestinationIDs()[added], 1.0, 0.0);
    }

    // Counts connections added through addConnections across all calls, so each new one gets the
    // next destination.
    int added = 0;

    // The order matters: matrix is bound from rig.processor, and panel is built from both. Both
    // rely on the members above them being constructed first.
    ControlRig rig;
    qz::ModulationMatrix& matrix = rig.processor->getModulationMatrix();
    ShardexLookAndFeel look;
    qz::ModulationsComponent panel { *rig.processor, matrix };
};
}

TEST (ModulationsPanel, TheFirstFiveEntriesStandInTheLeftColumnAndTheCreationRowLast)
{
    PanelRig r;
    EXPECT_EQ (r.layout(), "row 0 + | ") << "a new instance holds one empty connection";

    // Removing the instance's empty connection leaves only the creation row on the left.
    r.matrix.removeConnection (r.matrix.getTree().getChild (0));
    EXPECT_EQ (r.layout(), "+ | ") << "an empty matrix shows only the creation row";

    r.addConnections (4);
    EXPECT_EQ (r.layout(), "row 0 row 1 row 2 row 3 + | ");
    r.addConnections (1);
    // The left column takes five entries, so the fifth row pushes the creation row into the right
    // column.
    EXPECT_EQ (r.layout(), "row 0 row 1 row 2 row 3 row 4 | +") << "the fifth row takes the creation row's place";
    r.addConnections (1);
    EXPECT_EQ (r.layout(), "row 0 row 1 row 2 row 3 row 4 | row 5 +");

    // A row of the left column goes: the right column's first entry slides up into the left.
    auto* movingUp = r.right().getItem (0);
    // Slot 4 of the left column sits at y = 4 * 34 = 136. The incoming entry should start one row
    // height lower and slide up.
    const auto oneRowBelow = r.left().getSlotBounds (4).translated (0, r.left().rowHeight);
    r.matrix.removeConnection (r.matrix.getTree().getChild (1));
    EXPECT_EQ (r.layout(), "row 0 row 1 row 2 row 3 row 4 | +");
    EXPECT_EQ (movingUp->getParentComponent(), &r.left());
    EXPECT_EQ (movingUp->getBounds(), oneRowBelow) << "it starts one row below its slot";
    // The animator's destination, not the current bounds, shows where the entry is heading.
    EXPECT_EQ (juce::Desktop::getInstance().getAnimator().getComponentDestination (movingUp), r.left().getSlotBounds (4));

    // One of the right column goes: the left column keeps its five.
    r.addConnections (2);
    r.matrix.removeConnection (r.matrix.getTree().getChild (5));
    EXPECT_EQ (r.layout(), "row 0 row 1 row 2 row 3 row 4 | row 5 +");

    // The rows' tints alternate by their places, also after removals.
    EXPECT_EQ (r.columns().getRowOf (r.matrix.getTree().getChild (0))->getTint(), 0.1f);
    EXPECT_EQ (r.columns().getRowOf (r.matrix.getTree().getChild (1))->getTint(), 0.07f) << "neighbours never share a tint";
    EXPECT_EQ (r.columns().getRowOf (r.matrix.getTree().getChild (2))->getTint(), 0.1f);
}

TEST (ModulationsPanel, ARowThatComesBackComesBackAtItsPlaceAndTheShadesAlternateAfterEveryChange)
{
    // Eight rows: five on the left, three and the creation row on the right.
    const juce::String all = "row 0 row 1 row 2 row 3 row 4 | row 5 row 6 row 7 +";
    const juce::String withoutOne = "row 0 row 1 row 2 row 3 row 4 | row 5 row 6 +";

    // Each position gets a fresh rig, so removals and undos of one case cannot leak into the next.
    for (const int position : { 0, 3, 5, 7 })  // first, in the left column, first of the right one, last
    {
        SCOPED_TRACE ("row " + juce::String (position));
        PanelRig r;
        // Drops the instance's empty connection, so the tree holds exactly the eight added ones.
        r.matrix.removeConnection (r.matrix.getTree().getChild (0));
        r.addConnections (8);
        ASSERT_EQ (r.layout(), all);

        auto& tree = r.matrix.getTree();
        const auto removed = tree.getChild (position);
        juce::StringArray order;

        // Each connection's uuid is recorded, so the row put back by undo can be found and its
        // tree index checked.
        for (const auto& child : tree)
            order.add (child[ids::uuid].toString());

        // The rows stand in the tree's order, their shades alternating down the list, and
        // each row stands (or moves to) its slot.
        auto expectRowsOfTheTree = [&] (const juce::String& layout, const juce::String& after)
        {
            EXPECT_EQ (r.layout(), layout) << after;
            ASSERT_EQ (r.columns().getNumRows(), tree.getNumChildren()) << after;

            for (int i = 0; i < tree.getNumChildren(); ++i)
            {
                auto* row = r.columns().getRowOf (tree.getChild (i));
                ASSERT_NE (row, nullptr) << after;
                EXPECT_EQ (row->getTint(), i % 2 == 0 ? 0.1f : 0.07f) << after << ", row " << i;
            }

            for (auto* column : { &r.left(), &r.right() })
                for (int i = 0; i < column->getNumItems(); ++i)
                {
                    auto* entry = column->getItem (i);
                    auto& animator = juce::Desktop::getInstance().getAnimator();
                    // A row still sliding is judged by where the animator will leave it. A resting
                    // row is judged by its current bounds.
                    const auto goesTo = animator.isAnimating (entry) ? animator.getComponentDestination (entry) : entry->getBounds();
                    EXPECT_EQ (goesTo, column->getSlotBounds (i)) << after << ", entry " << i;
                }
        };

        // Opens a fresh transaction, so the removal alone is what undo and redo replay.
        r.rig.undo().beginNewTransaction();
        r.matrix.removeConnection (removed);
        expectRowsOfTheTree (withoutOne, "the removal");

        r.rig.undo().undo();
        // Undo must restore the connection at its old tree index, not append it at the end.
        ASSERT_EQ (tree.indexOf (r.matrix.findConnectionByUuid (order[position])), position);
        expectRowsOfTheTree (all, "the undo");

        r.rig.undo().redo();
        expectRowsOfTheTree (withoutOne, "the redo");

        r.rig.undo().undo();
        expectRowsOfTheTree (all, "the second undo");
    }
}

TEST (ModulationsPanel, LaysOutTwoColumnsAroundTheMiddleAndScrollsFromTheSixthEntry)
{
    PanelRig r;
    auto& leftViewport = r.columns().getLeftViewport();
    auto& rightViewport = r.columns().getRightViewport();

    // 1100 x 190: margins of 9 above and below, thirds of 366, scroll bars 11 thick.
    EXPECT_EQ (leftViewport.getBounds().toString(), "0 10 364 170");
    EXPECT_EQ (rightViewport.getBounds().toString(), "734 10 364 170");
    EXPECT_EQ (r.panel.getGallery().getBounds().toString(), "366 10 368 170");
    EXPECT_EQ (leftViewport.getScrollBarThickness(), 11);
    EXPECT_EQ (r.left().rowHeight, 34);
    EXPECT_EQ (r.left().getBounds().toString(), "0 0 353 170") << "five rows high";

    // Seven entries in the right column: it grows, and only its viewport scrolls.
    r.addConnections (10);
    // Eleven rows plus the creation row make twelve entries: five on the left and seven on the
    // right, so the right column is 7 * 34 = 238 high.
    EXPECT_EQ (r.layout(), "row 0 row 1 row 2 row 3 row 4 | row 5 row 6 row 7 row 8 row 9 row 10 +");
    EXPECT_EQ (r.right().getHeight(), 7 * 34);
    EXPECT_FALSE (leftViewport.getVerticalScrollBar().isVisible());
    EXPECT_TRUE (rightViewport.getVerticalScrollBar().isVisible());

    // Asking for 1000 clamps to the largest scroll: 238 - 170 = 68, which is 2 * 34.
    rightViewport.setViewPosition (0, 1000);
    EXPECT_EQ (rightViewport.getViewPositionY(), 2 * 34) << "down to the creation row";
    EXPECT_TRUE (rightViewport.getViewArea().contains (r.right().getSlotBounds (6)));

    // A new size puts every row in its slot at once, at full opacity.
    r.panel.setSize (1600, 280);
    EXPECT_EQ (r.right().rowHeight, 50);
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (r.right().getItem (6)));
    EXPECT_EQ (r.right().getItem (6)->getBounds(), r.right().getSlotBounds (6));
    EXPECT_EQ (r.right().getItem (6)->getAlpha(), 1.0f);
}

TEST (ModulationsPanel, RowsCarryTheGroupsAndTheLookTheMainPanelHandsDown)
{
    PanelRig r;
    auto* row = r.columns().getRow (0);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getDestinationGroups().names, moduleColours::makeDestinationGroups().names);

    // Handing down empty groups must reach rows that already exist and rows made afterwards.
    qz::DestinationGroups none;
    r.panel.setDestinationGroups (none);
    EXPECT_TRUE (row->getDestinationGroups().names.isEmpty());
    r.addConnections (1);
    EXPECT_TRUE (r.columns().getRow (1)->getDestinationGroups().names.isEmpty()) << "rows made later copy the current groups";

    // The area and everything in it take the look's accent; the columns pass the look on.
    EXPECT_EQ (r.panel.getGallery().findColour (corvel::colourIds::accent), r.look.findColour (corvel::colourIds::accent));
    EXPECT_EQ (&row->getLookAndFeel(), &r.look);
    EXPECT_EQ (&r.columns().getCreationRow().getLookAndFeel(), &r.look);
}

TEST (ModulationsPanel, RowsFollowTheTreeThroughRandomEditsUndoRedoAndLoads)
{
    PanelRig r;
    auto& columns = r.columns();
    auto* presets = r.rig.processor->getPresetManager();
    auto& creation = columns.getCreationRow();
    // A fixed seed makes the 400 steps the same sequence on every run, so a failure can be
    // reproduced.
    juce::Random random (2718);
    const auto& sources = r.matrix.getSourceNames();
    const auto& destinations = r.matrix.getDestinationIDs();

    // Only valid while at least one row exists, hence the skip of the row actions when the matrix
    // is empty.
    auto randomRow = [&]() -> qz::ModConnectionComp& { return *columns.getRow (random.nextInt (columns.getNumRows())); };

    // A press near the creation row's top-left corner is the user's way of adding a connection.
    auto clickCreation = [&]
    {
        const juce::Point<float> at (2.0f, 2.0f);
        creation.mouseDown (mouseEventAt (creation, at, juce::ModifierKeys::leftButtonModifier, at));
    };

    // The global modifier state is held to the press's keys during the press, so code that reads
    // it sees the same keys as the event. The release carries only the extra keys, without the
    // left button.
    auto clickButton = [] (juce::Component& button, juce::ModifierKeys extra)
    {
        const auto mods = extra.withFlags (juce::ModifierKeys::leftButtonModifier);
        const juce::ScopedValueSetter<juce::ModifierKeys> held (juce::ModifierKeys::currentModifiers, mods);
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        button.mouseDown (mouseEventAt (button, centre, mods, centre));
        button.mouseUp (mouseEventAt (button, centre, extra, centre));
    };

    // Three presets with connections of their own.
    juce::Array<juce::File> files;

    // Connections are never cleared between presets, so the three files hold 2, 7 and 15 added
    // connections on top of what the matrix already had.
    for (int p = 0; p < 3; ++p)
    {
        for (int n = 0; n < 2 + 3 * p; ++n)
            r.matrix.addModulation (sources[random.nextInt (sources.size())], destinations[random.nextInt (destinations.size())]);

        files.add (presets->getRoots().getUserPresetFile ({}, "connections " + juce::String (p)));
        presets->getFileOperations().savePreset (files.getLast());
    }

    auto check = [&] (int step, int action)
    {
        SCOPED_TRACE ("step " + juce::String (step) + ", action " + juce::String (action));
        const auto& tree = r.matrix.getTree();
        ASSERT_EQ (columns.getNumRows(), tree.getNumChildren());

        for (int i = 0; i < tree.getNumChildren(); ++i)
        {
            auto& row = *columns.getRow (i);
            const auto child = tree.getChild (i);
            ASSERT_EQ (row.state, child) << "row " << i;
            // Combo box IDs are the list index plus one, since a combo box uses ID 0 for nothing
            // selected.
            EXPECT_EQ (row.getSourceBox().getSelectedId(), sources.indexOf (child[ids::source].toString()) + 1);
            EXPECT_EQ (row.getDestinationBox().getSelectedId(), destinations.indexOf (child[ids::destination].toString()) + 1);
            // Depth and panning are stored as fractions and shown as percent, e.g. a depth of 0.5
            // reads 50 on the slider.
            EXPECT_DOUBLE_EQ (row.getDepthSlider().getValue(), (double) child.getProperty (ids::depth, 0.0) * 100.0);
            EXPECT_DOUBLE_EQ (row.getBalanceSlider().getValue(), (double) child.getProperty (ids::panning, 0.0) * 100.0);
            const bool active = child.getProperty (ids::active, true);
            EXPECT_EQ (row.getActiveButton().getToggleState(), active);
            // The delete button shows only on an inactive row.
            EXPECT_EQ (row.getDeleteButton().isVisible(), ! active);

            const bool inLeft = row.getParentComponent() == &r.left(), inRight = row.getParentComponent() == &r.right();
            EXPECT_TRUE (inLeft || inRight) << "row " << i;
        }

        // Every row once, the first five entries on the left, the creation row last.
        const int entries = tree.getNumChildren() + 1;
        EXPECT_EQ (r.left().getNumItems(), juce::jmin (entries, qz::ConnectionColumns::maxRowsInLeftColumn));
        EXPECT_EQ (r.right().getNumItems(), entries - r.left().getNumItems());
        // The creation row is the last item of the right column, or of the left one when the right
        // is empty.
        auto& lastColumn = r.right().getNumItems() > 0 ? r.right() : r.left();
        EXPECT_EQ (lastColumn.getItem (lastColumn.getNumItems() - 1), &creation);
    };

    for (int step = 0; step < 400; ++step)
    {
        const int action = random.nextInt (10);

        // Actions 2 to 6 act on an existing row, so they are skipped while the matrix has none.
        if (columns.getNumRows() == 0 && action >= 2 && action <= 6)
            continue;

        switch (action)
        {
            case 0:
                // Each add gets its own transaction, so a later undo removes just that connection.
                r.rig.undo().beginNewTransaction();
                r.matrix.addModulation (sources[random.nextInt (sources.size())], destinations[random.nextInt (destinations.size())]);
                break;
            case 1: clickCreation(); break;
            case 2:
            {
                auto& slider = (random.nextBool() ? randomRow().getDepthSlider() : randomRow().getBalanceSlider());
                // Brackets the change as a drag gesture, as a user's drag would. The value spans
                // -100..100 percent.
                const juce::Slider::ScopedDragNotification drag (slider);
                slider.setValue (random.nextInt (201) - 100, juce::sendNotificationSync);
                break;
            }
            case 3: randomRow().getSourceBox().setSelectedId (1 + random.nextInt (sources.size()), juce::sendNotificationSync); break;
            case 4:
                randomRow().getDestinationBox().setSelectedId (1 + random.nextInt (destinations.size()), juce::sendNotificationSync);
                break;
            case 5: clickButton (randomRow().getActiveButton(), {}); break;
            case 6:
            {
                auto& row = randomRow();
                const auto connection = row.state;
                // Alt-clicking the active button removes the connection. That happens through the
                // message loop, so the step waits until the connection has left the tree.
                clickButton (row.getActiveButton(), juce::ModifierKeys::altModifier);
                ASSERT_TRUE (pumpMessagesUntil ([&] { return ! connection.getParent().isValid(); })) << "step " << step;
                break;
            }
            case 7: r.rig.undo().undo(); break;
            case 8: r.rig.undo().redo(); break;
            // Actions 9 load one of the saved presets with the undo manager, so loads are undoable
            // too.
            default: presets->getCurrentPreset().loadPresetFile (files[random.nextInt (files.size())], &r.rig.undo()); break;
        }

        check (step, action);

        // Stops at the first failing step so one broken state does not repeat through hundreds of
        // steps.
        if (testing::Test::HasFailure())
            break;
    }
}

TEST (ModulationsPanel, RowsOutOfSightStayBareUntilScrolledIntoViewAndThenShowTheTree)
{
    PanelRig r;
    auto& columns = r.columns();
    auto& rightViewport = columns.getRightViewport();
    const auto& sources = r.matrix.getSourceNames();
    const auto& destinations = r.matrix.getDestinationIDs();

    // A long list loaded while the list is shown: its rows come one by one, and the right
    // column shows five of them.
    juce::ValueTree list (r.matrix.getTree().getType());

    // Sources cycle for each destination: connection i uses source i % sources and destination i /
    // sources, so 60 connections walk through several destinations.
    for (int i = 0; i < 60; ++i)
        list.appendChild (juce::ValueTree (ids::connection, { { ids::source, sources[i % sources.size()] },
                                                              { ids::destination, destinations[i / sources.size()] },
                                                              { ids::depth, 0.5 } }),
                          nullptr);

    // loadState reads the connections as a child element of a state element, hence the wrapper.
    juce::XmlElement state ("STATE");
    state.addChildElement (list.createXml().release());
    r.matrix.loadState (state);
    ASSERT_EQ (columns.getNumRows(), 60);

    auto builtRows = [&]
    {
        juce::Array<int> built;

        for (int i = 0; i < columns.getNumRows(); ++i)
            if (columns.getRow (i)->isBuilt())
                built.add (i);

        return built;
    };

    const auto shown = builtRows();
    // Of 60 rows, fewer than 15 may be built: the left column's five plus those visible in the
    // scrolled right column.
    EXPECT_LT (shown.size(), 15) << "only the rows in sight are built";

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (shown.contains (i)) << "the left column's row " << i;

    // The right column followed the load down to its end once the list was in: its first rows
    // are out of sight. One changes while bare, then scrolls into view: built, showing the tree.
    auto* hidden = columns.getRow (qz::ConnectionColumns::maxRowsInLeftColumn);
    ASSERT_FALSE (hidden->isBuilt());
    EXPECT_TRUE (columns.getRow (columns.getNumRows() - 1)->isBuilt()) << "the last row is in sight";
    EXPECT_TRUE (rightViewport.getViewArea().contains (columns.getCreationRow().getBounds())) << "and the creation row";
    // The row is edited while unbuilt. Scrolling it into view must build it with the tree's
    // current values, e.g. a depth of -0.25 shows as -25.
    r.matrix.setConnectionProperty (hidden->state, ids::depth, -0.25, nullptr);
    r.matrix.setConnectionProperty (hidden->state, ids::active, false, nullptr);
    rightViewport.setViewPosition (0, 0);
    EXPECT_TRUE (hidden->isBuilt());
    EXPECT_TRUE (rightViewport.getViewArea().intersects (hidden->getBounds()));
    EXPECT_EQ (hidden->getChildren().size(), 6);
    EXPECT_DOUBLE_EQ (hidden->getDepthSlider().getValue(), -25.0);
    EXPECT_FALSE (hidden->getActiveButton().getToggleState());
    // The destination box shows the display name at the same index as the connection's destination
    // ID.
    EXPECT_EQ (hidden->getDestinationBox().getText(),
               r.matrix.getDestinationNames()[destinations.indexOf (hidden->state[ids::destination].toString())]);

    // A bare row asked for a control is built on the spot.
    auto* bare = columns.getRow (20);
    ASSERT_FALSE (bare->isBuilt());
    // Asking an unbuilt row for its source box builds it, so the control already shows the tree's
    // source.
    EXPECT_EQ (bare->getSourceBox().getSelectedId(), sources.indexOf (bare->state[ids::source].toString()) + 1);
    EXPECT_TRUE (bare->isBuilt());
}

TEST (ModulationsPanel, ANewRowScrollsIntoViewWithTheCreationRowUnderIt)
{
    PanelRig r;
    auto& creation = r.columns().getCreationRow();
    auto& viewport = r.columns().getRightViewport();

    auto slotOf = [] (qz::ComponentListContainer& column, juce::Component* entry)
    {
        for (int i = 0; i < column.getNumItems(); ++i)
            if (column.getItem (i) == entry)
                return column.getSlotBounds (i);

        return juce::Rectangle<int>();
    };

    // Both the newest row and the creation row show, whatever column they are in.
    auto expectNewestRowAndCreationRowShown = [&] (const juce::String& after)
    {
        auto* newest = r.columns().getRowOf (r.matrix.getTree().getChild (r.matrix.getTree().getNumChildren() - 1));
        ASSERT_NE (newest, nullptr) << after;
        EXPECT_TRUE (newest->isBuilt()) << after;

        for (auto* entry : { (juce::Component*) newest, (juce::Component*) &creation })
        {
            auto& column = *dynamic_cast<qz::ComponentListContainer*> (entry->getParentComponent());
            auto& shownBy = &column == &r.right() ? viewport : r.columns().getLeftViewport();
            EXPECT_TRUE (shownBy.getViewArea().contains (slotOf (column, entry))) << after;
        }
    };

    // Clicks on the creation row, one after the other: once the right column scrolls, the
    // creation row stays at the column's foot, under the pointer for the next click.
    const auto foot = viewport.getViewHeight() - r.right().rowHeight;

    // The instance starts with one row, so fourteen clicks give rows 0..14: 0..4 on the left and
    // 5..14 plus the creation row on the right.
    for (int click = 1; click <= 14; ++click)
    {
        const juce::Point<float> at (2.0f, 2.0f);
        creation.mouseDown (mouseEventAt (creation, at, juce::ModifierKeys::leftButtonModifier, at));
        const auto after = "click " + juce::String (click);
        expectNewestRowAndCreationRowShown (after);

        // Only once the right column holds more than five entries is it taller than its view and
        // has to scroll.
        if (r.right().getNumItems() > 5)
        {
            EXPECT_EQ (slotOf (r.right(), &creation).getY() - viewport.getViewPositionY(), foot) << after;
        }
    }

    // Keeps the right column's part of the layout and drops the trailing creation row marker.
    EXPECT_EQ (r.layout().fromFirstOccurrenceOf ("| ", false, false).upToLastOccurrenceOf (" ", false, false),
               "row 5 row 6 row 7 row 8 row 9 row 10 row 11 row 12 row 13 row 14");

    // Rows from elsewhere scroll too: a connection made from a menu or a drop, and one an undo
    // brings back, while the column shows its top.
    viewport.setViewPosition (0, 0);
    r.rig.undo().beginNewTransaction();
    addConnection (r.matrix, "LfoProcessor2", "wet", 1.0, 0.0);
    expectNewestRowAndCreationRowShown ("a new connection");

    const auto last = r.matrix.getTree().getNumChildren() - 1;
    const auto uuid = r.matrix.getTree().getChild (last)[ids::uuid].toString();
    r.rig.undo().beginNewTransaction();
    r.matrix.removeConnection (r.matrix.getTree().getChild (last));
    // Scrolled to the top again before the undo, so the restored row has to bring the view to it.
    viewport.setViewPosition (0, 0);
    r.rig.undo().undo();
    ASSERT_TRUE (r.matrix.findConnectionByUuid (uuid).isValid());
    expectNewestRowAndCreationRowShown ("an undone removal");

    // One put back among the others shows at its place, the column scrolled to it.
    const auto middle = r.matrix.getTree().getChild (8);
    r.rig.undo().beginNewTransaction();
    r.matrix.removeConnection (middle);
    viewport.setViewPosition (0, r.right().getHeight());
    r.rig.undo().undo();
    auto* restored = r.columns().getRowOf (r.matrix.findConnectionByUuid (middle[ids::uuid].toString()));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (r.right().getItem (3), restored);
    EXPECT_TRUE (restored->isBuilt());
    EXPECT_TRUE (viewport.getViewArea().contains (slotOf (r.right(), restored))) << "an undone removal in the middle";
}

TEST (ModulationsPanel, RowsShowTheDestinationsInTheLanguageTheAreaWasMadeIn)
{
    PanelRig r;
    // Names follow the language set when an area is made, so the French area is built only after
    // the switch, while r's area keeps English.
    ASSERT_TRUE (r.rig.processor->getLocalisation().setLanguage ("fr"));
    {
        qz::ModulationsComponent french { *r.rig.processor, r.matrix };
        french.setLookAndFeel (&r.look);
        french.setSize (1100, 190);
        french.setDestinationGroups (moduleColours::makeDestinationGroups());
        addConnection (r.matrix, "LfoProcessor0", "bitCrusherDrive", 1.0, 0.0);
        addConnection (r.matrix, "LfoProcessor1", "dry", 1.0, 0.0);

        auto& columns = french.getConnections();
        EXPECT_EQ (columns.getRow (1)->getDestinationBox().getText(), "Bitcrush > Saturation");
        EXPECT_EQ (columns.getRow (2)->getDestinationBox().getText(), "Sortie > Sec");
        EXPECT_EQ (r.columns().getRow (1)->getDestinationBox().getText(), "Bitcrush > Drive") << "the area made in English";

        // Cancels slides before the local area is destroyed, as the rig's destructor does for its
        // own area.
        for (auto* column : { &columns.getLeftColumn(), &columns.getRightColumn() })
            for (auto* child : column->getChildren())
                juce::Desktop::getInstance().getAnimator().cancelAnimation (child, false);

        french.setLookAndFeel (nullptr);
    }
    // Sets the language back to English after the French area is gone.
    r.rig.processor->getLocalisation().setLanguage ("en");
}
