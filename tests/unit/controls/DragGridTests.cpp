/*
 * Tests DraggableComponentsSlot, a grid of draggable items. It checks the static findSwaps
 * decision from the dragged item's bounds and its neighbours, cell layout, and slide timing. It
 * also covers direct swaps and arrangements without undo, and drags recorded through
 * ProcessOrderRack as undoable changes to a processor's process order, which survive the grid
 * being destroyed. Finally it checks that undo actions with no operation keep the history, and
 * that presses on an item's content never start a drag.
 */
#include "controls/DraggableComponentsSlot.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/ProcessOrderRack.h"

#include <gtest/gtest.h>

using corvel::DraggableComponent;
using corvel::DraggableComponentsSlot;
using shardex::test::ControlRig;
using shardex::test::GestureLog;
using shardex::test::mouseEventAt;
using shardex::test::ProcessOrderRack;
using Bounds = juce::Rectangle<int>;

namespace
{
DraggableComponent* makeItem (const juce::String& id)
{
    return new DraggableComponent (id, new juce::Component());
}

struct OrderLog : DraggableComponentsSlot::Listener
{
    // Each reorder is kept as one space-joined string of item IDs.
    void itemsReordered (DraggableComponentsSlot*, const juce::StringArray& ids) override { orders.add (ids.joinIntoString (" ")); }
    juce::StringArray orders;
};
}

TEST (DragGrid, SwapDecisionsFromPositions)
{
    using State = DraggableComponentsSlot::NeighbourState;
    // A single row of three 100 by 50 cells, all swappable.
    const juce::Array<State> row { State { { 0, 0, 100, 50 }, true }, State { { 100, 0, 100, 50 }, true },
                                   State { { 200, 0, 100, 50 }, true } };
    // A copy of the row with one cell marked not swappable, as while that neighbour slides.
    auto rowWith = [&row] (int cell, bool swappable)
    {
        auto cells = row;
        cells.getReference (cell).swappable = swappable;
        return cells;
    };
    const juce::Array<State> square { State { { 0, 0, 100, 100 }, true }, State { { 100, 0, 100, 100 }, true },
                                      State { { 0, 100, 100, 100 }, true }, State { { 100, 100, 100, 100 }, true } };

    struct Case
    {
        const char* name;
        juce::Array<State> cells;
        int rows, columns, dragged;
        Bounds draggedBounds;
        juce::Array<int> swaps;
    };

    // A swap happens when the dragged item's leading edge passes strictly beyond a neighbour's
    // centre. Item 2 at x 149 is left of cell 1's centre at 150, so it swaps; at 150 it does not.
    // At 40 it passes centres 150 and 50, so it swaps twice.
    const Case cases[] = {
        { "left edge just past the centre of the left neighbour", row, 1, 3, 2, { 149, 0, 100, 50 }, { 1 } },
        { "left edge on that centre", row, 1, 3, 2, { 150, 0, 100, 50 }, {} },
        { "a fast drag past two centres swaps twice", row, 1, 3, 2, { 40, 0, 100, 50 }, { 1, 0 } },
        { "a sliding neighbour is skipped", rowWith (1, false), 1, 3, 2, { 120, 0, 100, 50 }, {} },
        { "past a sliding neighbour to the next", rowWith (1, false), 1, 3, 2, { 40, 0, 100, 50 }, { 0 } },
        { "right edge past the centre of the right neighbour", row, 1, 3, 0, { 51, 0, 100, 50 }, { 1 } },
        { "right edge on that centre", row, 1, 3, 0, { 50, 0, 100, 50 }, {} },
        { "a cell without an item", juce::Array<State> { row[0], row[1] }, 1, 3, 0, { 160, 0, 100, 50 }, { 1 } },
        { "up past the centre above", square, 2, 2, 3, { 100, 40, 100, 100 }, { 1 } },
        { "down past the centre below", square, 2, 2, 0, { 0, 51, 100, 100 }, { 2 } },
        { "diagonally: left, then up from the new cell", square, 2, 2, 3, { 40, 40, 100, 100 }, { 2, 0 } },
    };

    for (auto& c : cases)
        EXPECT_EQ (DraggableComponentsSlot::findSwaps (c.cells, c.rows, c.columns, c.dragged, c.draggedBounds), c.swaps) << c.name;
}

TEST (DragGrid, CellsAreEqualPartsAndResizingPlacesItemsAtOnce)
{
    DraggableComponentsSlot slot (nullptr, 1, 3);
    // Three cells of 100 each leave the 301st pixel empty.
    slot.setSize (301, 100);

    for (auto* id : { "P", "Q", "R" })
        slot.addItem (makeItem (id), 0, slot.getCells().size());

    // Added to a grid that has a size, items slide in, each in at most 120 ms.
    auto* r = slot.getCells()[2];
    EXPECT_TRUE (slot.getAnimator().isAnimating (r));

    // A remainder of the width stays empty on the right.
    EXPECT_EQ (slot.getCellBounds(), juce::Array<Bounds> ({ Bounds { 0, 0, 100, 100 }, Bounds { 100, 0, 100, 100 }, Bounds { 200, 0, 100, 100 } }));
    EXPECT_EQ (slot.getItemIDs(), juce::StringArray ({ "P", "Q", "R" }));

    // Resizing cancels the slides and places every item in its cell.
    slot.setSize (301, 80);
    EXPECT_FALSE (slot.getAnimator().isAnimating (r));
    // After the resize the third cell is 200 to 300 wide and the new 80 high.
    EXPECT_EQ (r->getBounds(), Bounds (200, 0, 100, 80));

    EXPECT_EQ (slot.getItemCell (r), (DraggableComponentsSlot::Cell { 0, 2 }));
    DraggableComponent stranger ("S", new juce::Component());
    // An item that is not in the grid has no cell: -1, -1.
    EXPECT_EQ (slot.getItemCell (&stranger), (DraggableComponentsSlot::Cell { -1, -1 }));

    // Two rows: cell index = row x columns + column.
    DraggableComponentsSlot grid (nullptr, 2, 2);
    for (int i = 0; i < 4; ++i)
        grid.addItem (makeItem (juce::String (i)), i / 2, i % 2);
    // Cells are 100 by 50, and the odd row pixel stays empty; cell 3 is row 1, column 1.
    grid.setSize (200, 101);
    EXPECT_EQ (grid.getCells()[3]->getBounds(), Bounds (100, 50, 100, 50));
    EXPECT_EQ (grid.getItemCell (grid.getCells()[2]), (DraggableComponentsSlot::Cell { 1, 0 }));

    struct Duration
    {
        Bounds from, to;
        int ms;
    };

    // The slide takes a millisecond per pixel between the centres, at most 120.
    for (auto d : { Duration { { 0, 0, 100, 50 }, { 0, 0, 100, 50 }, 0 }, Duration { { 0, 0, 100, 50 }, { 100, 0, 100, 50 }, 100 },
                    Duration { { 0, 0, 100, 50 }, { 200, 0, 100, 50 }, 120 }, Duration { { 0, 0, 3, 3 }, { 0, 0, 5, 5 }, 1 } })
        EXPECT_EQ (DraggableComponentsSlot::getAnimationDurationMs (d.from, d.to), d.ms);
}

TEST (DragGrid, SwapsWithoutAnUndoManagerAreImmediateAndHeard)
{
    DraggableComponentsSlot slot (nullptr, 1, 3);
    OrderLog log;
    slot.addListener (&log);

    for (auto* id : { "P", "Q", "R" })
        slot.addItem (makeItem (id), 0, slot.getCells().size());

    slot.setSize (300, 100);
    // Cells 2 and 1 of P Q R swap, giving P R Q.
    slot.swapItems (0, 2, 0, 1, nullptr);
    slot.swapItems (0, 1, 0, 1, nullptr);   // the same cell twice
    slot.swapItems (0, 1, 0, 7, nullptr);   // no item there
    // Only this call and the first reorder anything: R P Q. The same cell twice, or an empty cell,
    // is ignored and not heard.
    slot.swapItems (0, 1, 0, 0, nullptr);
    EXPECT_EQ (log.orders, juce::StringArray ({ "P R Q", "R P Q" }));

    // The grid follows an order given to it; unknown IDs are skipped.
    slot.arrangeItems ({ "Q", "X", "P" });
    EXPECT_EQ (slot.getItemIDs(), juce::StringArray ({ "Q", "R", "P" }));
    slot.removeListener (&log);
}

TEST (DragGrid, ADragsSwapsAreUndoableStepsOfTheProcessOrderThatOutliveTheGrid)
{
    ControlRig rig;
    auto& processor = *rig.processor;
    auto& undo = rig.undo();
    const juce::String initial ("bitCrusher waveCrusher ringMod"), dragged ("ringMod bitCrusher waveCrusher");

    // The rack shows the processor's current order from the start.
    auto rack = std::make_unique<ProcessOrderRack> (processor);
    ASSERT_EQ (rack->processorOrder(), initial);
    ASSERT_EQ (rack->shownOrder(), initial);
    OrderLog log;
    rack->slot.addListener (&log);

    // A knob's edit leaves its transaction open, as a drag finds it.
    undo.beginNewTransaction();
    rig.setReal ("bitCrusherDrive", 70.0f);
    rig.flushToTree();

    // A drag starts a transaction of its own; its swaps write the order and tell the host.
    GestureLog host (processor);
    auto& slot = rack->slot;
    slot.dragOperationStarted ({ juce::var ("ringMod"), slot.getCells()[2], {} });
    // Two swaps in one drag carry ringMod from cell 2 to cell 0; listeners hear both steps.
    rack->dragSwap (2, 1);
    rack->dragSwap (1, 0);
    slot.dragOperationEnded ({ juce::var ("ringMod"), slot.getCells()[0], {} });
    EXPECT_EQ (rack->processorOrder(), dragged);
    EXPECT_EQ (rack->shownOrder(), dragged);
    EXPECT_EQ (log.orders, juce::StringArray ("bitCrusher ringMod waveCrusher", dragged.toRawUTF8()));
    // The order is written through "internalParam", which the host hears as a value change.
    EXPECT_TRUE (host.events.contains ("value internalParam"));

    // Undo takes back the whole drag, not the knob; the grid follows the order.
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (rack->processorOrder(), initial);
    EXPECT_EQ (rack->shownOrder(), initial);
    EXPECT_EQ (log.orders.strings.getLast(), initial);
    EXPECT_FLOAT_EQ (rig.getReal ("bitCrusherDrive"), 70.0f);
    ASSERT_TRUE (undo.redo());
    EXPECT_EQ (rack->shownOrder(), dragged);

    // The editor closes: undo and redo still reach the order, and keep the history.
    slot.removeListener (&log);
    // The listener is removed before its grid is destroyed.
    rack.reset();
    ASSERT_TRUE (undo.undo());
    // With no grid left, the order is read from the processor directly.
    EXPECT_EQ (ProcessOrderRack::itemIDsOf (processor.getProcessOrder().get()).joinIntoString (" "), initial);
    EXPECT_TRUE (undo.canRedo());
    ASSERT_TRUE (undo.redo());

    // A reopened editor shows the order and undoes through it.
    ProcessOrderRack reopened (processor);
    // The new rack is told to show the processor's order, which is still the dragged one after the
    // redo.
    reopened.showOrder();
    EXPECT_EQ (reopened.shownOrder(), dragged);
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (reopened.shownOrder(), initial);
    // The second undo reaches the knob's transaction and returns drive to its default.
    ASSERT_TRUE (undo.undo());
    auto& drive = rig.parameter ("bitCrusherDrive");
    EXPECT_FLOAT_EQ (rig.getReal ("bitCrusherDrive"), drive.convertFrom0to1 (drive.getDefaultValue()));
}

TEST (DragGrid, AnActionWithNothingToActOnSucceedsAndKeepsTheHistory)
{
    juce::UndoManager undo;
    int runs = 0;
    DraggableComponentsSlot::ReorderOperation count = [&runs] (const juce::StringArray&) { ++runs; };

    // Performing an action with a real operation runs it once.
    undo.perform (new DraggableComponentsSlot::SwapItemsAction (count, { "a", "b" }, { "b", "a" }));
    undo.beginNewTransaction();
    // An action with an empty operation still reports success.
    EXPECT_TRUE (undo.perform (new DraggableComponentsSlot::SwapItemsAction ({}, { "a", "b" }, { "b", "a" })));
    EXPECT_TRUE (undo.undo());
    // After undoing the empty action, the first action's step is still there to undo.
    EXPECT_TRUE (undo.canUndo()) << "a failing action would have cleared the history";
    EXPECT_TRUE (undo.undo());
    // Once on perform and once on undo, both from the first action.
    EXPECT_EQ (runs, 2);
}

TEST (DragGrid, PressesOnTheContentNeverDrag)
{
    DraggableComponentsSlot slot (nullptr, 1, 2);
    auto* item = makeItem ("P");
    slot.addItem (item, 0, 0);
    slot.addItem (makeItem ("Q"), 0, 1);
    slot.setSize (200, 100);
    auto& content = *item->getContent();
    const auto before = item->getBounds();

    // The content's presses reach the item (it listens to them) but are not the handle's.
    const juce::Point<float> down (10.0f, 20.0f), far (150.0f, 60.0f);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The events come from the content but are handed to the item, as its listening delivers them.
    item->mouseDown (mouseEventAt (content, down, left, down));
    item->mouseDrag (mouseEventAt (content, far, left, down));
    item->mouseUp (mouseEventAt (content, far, {}, down));
    EXPECT_EQ (item->getBounds(), before);
    EXPECT_FALSE (item->isDragStarted());
    // Neither the item's place nor the grid's order changed.
    EXPECT_EQ (slot.getItemIDs(), juce::StringArray ({ "P", "Q" }));
}
