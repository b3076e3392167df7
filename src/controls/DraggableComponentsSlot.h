#pragma once

#include "controls/DraggableComponent.h"
#include "core/InstanceTick.h"

#include <functional>

namespace corvel
{
/**
    A grid of rows x columns equal cells holding DraggableComponents, which the user reorders
    by dragging them by their handles: the process blocks' rack. While an item is dragged, a
    40 ms timer swaps it with a neighbour once its edge passes the neighbour's centre, and the
    neighbour slides into the cell it left (animations of at most 120 ms). Listeners hear the
    item IDs in cell order after every swap.

    The order the grid shows belongs to a model its owner keeps (the processor's process
    order). The owner gives the grid the operation that writes an order of item IDs to that
    model; with it and an undo manager, every swap of a drag becomes an undoable action that
    holds only that operation and the two orders, so undo and redo reach the model also after
    the grid is gone (the undo history outlives the editor). The owner makes the grid follow
    the model (arrangeItems) whenever the model changes; after a swap of its own the grid
    follows the new order itself too. Every drag starts a new undo transaction.

    Message thread only.
*/
class DraggableComponentsSlot : public juce::Component,
                                public juce::DragAndDropContainer,
                                public juce::DragAndDropTarget
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void drawDraggableComponentsSlot (juce::Graphics&, DraggableComponentsSlot&) = 0;
    };

    struct Listener
    {
        virtual ~Listener() = default;
        /** After every swap of two cells: the item IDs in cell order. */
        virtual void itemsReordered (DraggableComponentsSlot*, const juce::StringArray& itemIDs) = 0;
    };

    /** Writes an order of item IDs (cell order) to the owner's model. It must hold only
        objects that outlive every undo history it joins (the processor's), never the grid. */
    using ReorderOperation = std::function<void (const juce::StringArray& itemIDs)>;

    /** An undoable swap: the model operation with the orders after and before it. Once there
        is nothing to act on it does nothing and still succeeds, since a failing action makes
        JUCE's undo manager clear the whole history. */
    class SwapItemsAction : public juce::UndoableAction
    {
    public:
        SwapItemsAction (ReorderOperation, const juce::StringArray& orderBefore, const juce::StringArray& orderAfter);

        bool perform() override;
        bool undo() override;

    private:
        const ReorderOperation operation;
        const juce::StringArray before, after;
    };

    struct Cell
    {
        int row = -1, column = -1;
        bool operator== (const Cell& other) const noexcept { return row == other.row && column == other.column; }
    };

    /** A cell as a drag step sees it: the bounds of the item in it now, and whether that
        item may be swapped (there is one, it is not the dragged one and it is not sliding). */
    struct NeighbourState
    {
        juce::Rectangle<int> bounds;
        bool swappable = false;
    };

    static constexpr int longestAnimationMs = 120;

    /** Rows and columns at least 1; the undo manager (or null) is not owned. */
    DraggableComponentsSlot (juce::UndoManager*, int rows, int columns);
    ~DraggableComponentsSlot() override;

    void setReorderOperation (ReorderOperation);

    /** Takes the item (owned from then on) into the cell; items are added in cell order. */
    void addItem (DraggableComponent*, int row, int column);

    /** Swaps two cells, animated, and tells the listeners. With an undo manager and a reorder
        operation the swap goes through the model as an undoable action; otherwise it is done
        at once. The same cell twice, or a cell that holds no item, does nothing. */
    void swapItems (int row1, int column1, int row2, int column2, juce::UndoManager*);

    /** Moves the named items into the cells in that order, one swap at a time, recording
        nothing: how the grid follows its model. Unknown IDs are skipped. */
    void arrangeItems (const juce::StringArray& itemIDs);

    /** (-1, -1) when the item is not in the grid. */
    Cell getItemCell (const DraggableComponent*) const;
    juce::StringArray getItemIDs() const;
    const juce::Array<DraggableComponent*>& getCells() const noexcept { return cells; }
    int getNumRows() const noexcept { return numRows; }
    int getNumColumns() const noexcept { return numColumns; }
    juce::UndoManager* getUndoManager() const noexcept { return undoManager; }
    /** The cells' rectangles in cell order, as the last layout made them. */
    const juce::Array<juce::Rectangle<int>>& getCellBounds() const noexcept { return cellBounds; }
    /** Moves the items; an item that slides is not swapped again until it stops. */
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** The cells the dragged item swaps with during one drag step, in order. It compares its
        bounds with each neighbour's centre, passing left, right, up and down from its cell;
        after a swap it stands in the neighbour's cell, and the neighbour (now sliding into
        the cell left) is skipped. */
    static juce::Array<int> findSwaps (juce::Array<NeighbourState> cells, int rows, int columns, int draggedCell,
                                       juce::Rectangle<int> draggedBounds);

    /** The distance in pixels between the two centres (halves of the sizes rounded down),
        at most longestAnimationMs. */
    static int getAnimationDurationMs (juce::Rectangle<int> from, juce::Rectangle<int> to);

    void paint (juce::Graphics&) override;
    void resized() override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override {}
    void dragOperationStarted (const SourceDetails&) override;
    void dragOperationEnded (const SourceDetails&) override;

private:
    /** One step of a drag: swaps the dragged item with the neighbours it passed. */
    void followDraggedItem();
    void updateLayout (bool animate);
    void animateTo (DraggableComponent&, juce::Rectangle<int>);
    int indexOfItem (const juce::String& itemID) const;
    static bool isBeingDragged (const DraggableComponent&);

    juce::ListenerList<Listener> listeners;
    juce::UndoManager* const undoManager;
    const int numRows, numColumns;
    juce::OwnedArray<DraggableComponent> items;
    juce::Array<DraggableComponent*> cells;
    juce::Array<juce::Rectangle<int>> cellBounds;
    juce::ComponentAnimator animator;
    ReorderOperation reorderOperation;
    InstanceTick::Registration dragFollower; // during a drag

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableComponentsSlot)
};
}
