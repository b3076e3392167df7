/*
 * Keeps a fixed grid in which each cell points to one owned DraggableComponent, and lays the cells
 * out as equal rectangles. Every reorder goes through swapItems. With an undo manager and a
 * reorder operation, a swap becomes a SwapItemsAction that writes the model, and the grid then
 * follows through arrangeItems. Otherwise the cell pointers are swapped at once and the listeners
 * are told. A drag opens a new undo transaction and registers a tick that runs followDraggedItem,
 * which swaps through the neighbours findSwaps reports. When the drag ends, every item animates to
 * its cell.
 */
#include "controls/DraggableComponentsSlot.h"
#include "controls/EditorTick.h"

#include <utility>

namespace corvel
{
//==============================================================================
DraggableComponentsSlot::SwapItemsAction::SwapItemsAction (ReorderOperation op, const juce::StringArray& orderBefore,
                                                           const juce::StringArray& orderAfter)
    : operation (std::move (op)), before (orderBefore), after (orderAfter)
{
}

// Redo and the first perform both write the order after the swap.
bool DraggableComponentsSlot::SwapItemsAction::perform()
{
    if (operation != nullptr)
        operation (after);

    return true;
}

// Undo writes back the order before the swap.
bool DraggableComponentsSlot::SwapItemsAction::undo()
{
    if (operation != nullptr)
        operation (before);

    return true;
}

//==============================================================================
DraggableComponentsSlot::DraggableComponentsSlot (juce::UndoManager* um, int rows, int columns)
    : undoManager (um), numRows (juce::jmax (1, rows)), numColumns (juce::jmax (1, columns))
{
    jassert (rows >= 1 && columns >= 1);
    setOpaque (false);
}

DraggableComponentsSlot::~DraggableComponentsSlot()
{
    // The drag registration, whose callback captures this, is dropped before the other members are
    // destroyed.
    dragFollower.reset();
}

void DraggableComponentsSlot::setReorderOperation (ReorderOperation operation)
{
    reorderOperation = std::move (operation);
}

void DraggableComponentsSlot::addItem (DraggableComponent* item, int row, int column)
{
    if (item == nullptr)
        return;

    items.add (item);
    const auto index = row * numColumns + column;

    // An index inside the cells replaces that cell's pointer, while any larger index appends, so
    // items land in call order rather than at their index.
    if (index >= 0 && index < cells.size())
        cells.set (index, item);
    else if (index >= 0)
        cells.add (item);

    addAndMakeVisible (item);
    updateLayout (true);
}

DraggableComponentsSlot::Cell DraggableComponentsSlot::getItemCell (const DraggableComponent* item) const
{
    const auto index = cells.indexOf (const_cast<DraggableComponent*> (item));

    if (index < 0)
        return {};

    // With four columns, index 6 gives row 1 and column 2.
    return { (int) ((float) index / (float) numColumns), index % numColumns };
}

juce::StringArray DraggableComponentsSlot::getItemIDs() const
{
    juce::StringArray ids;

    for (auto* item : cells)
        ids.add (item->getName());

    return ids;
}

int DraggableComponentsSlot::indexOfItem (const juce::String& itemID) const
{
    for (int i = 0; i < cells.size(); ++i)
        if (cells.getUnchecked (i)->getName() == itemID)
            return i;

    return -1;
}

void DraggableComponentsSlot::swapItems (int row1, int column1, int row2, int column2, juce::UndoManager* um)
{
    const auto first = row1 * numColumns + column1, second = row2 * numColumns + column2;

    if (first == second || ! juce::isPositiveAndBelow (first, cells.size()) || ! juce::isPositiveAndBelow (second, cells.size()))
        return;

    // If the owner has already arranged the grid from the model, every ID is found in place and
    // arrangeItems swaps nothing.
    if (um != nullptr && reorderOperation != nullptr)
    {
        const auto before = getItemIDs();
        auto after = before;
        // Only the two IDs change places; all other IDs keep their cells.
        std::swap (after.getReference (first), after.getReference (second));

        // The model changes first; its owner (or, failing it, the grid itself) follows.
        um->perform (new SwapItemsAction (reorderOperation, before, after));
        arrangeItems (after);
        return;
    }

    // This direct path is the one arrangeItems takes, so every swap it makes also reaches the
    // listeners.
    cells.swap (first, second);
    updateLayout (true);

    const auto ids = getItemIDs();
    listeners.call ([this, &ids] (Listener& l) { l.itemsReordered (this, ids); });
}

void DraggableComponentsSlot::arrangeItems (const juce::StringArray& itemIDs)
{
    // Each position takes its ID from wherever that ID now stands; with cells A B C and order C A
    // B, position 0 swaps with 2 (C B A), position 1 swaps with 2 (C A B), and position 2 is
    // already in place.
    for (int i = 0; i < juce::jmin (itemIDs.size(), cells.size()); ++i)
    {
        const auto current = indexOfItem (itemIDs[i]);

        if (current >= 0 && current != i)
            swapItems (i / numColumns, i % numColumns, current / numColumns, current % numColumns, nullptr);
    }
}

//==============================================================================
int DraggableComponentsSlot::getAnimationDurationMs (juce::Rectangle<int> from, juce::Rectangle<int> to)
{
    const auto centre = [] (juce::Rectangle<int> r) { return juce::Point<int> (r.getX() + r.getWidth() / 2, r.getY() + r.getHeight() / 2); };
    const auto distance = (int) centre (from).getDistanceFrom (centre (to));
    // One millisecond per pixel of travel: centres 50 px apart take 50 ms, 300 px apart take 120
    // ms, and zero distance is no animation.
    return juce::jmin (distance, longestAnimationMs);
}

void DraggableComponentsSlot::animateTo (DraggableComponent& item, juce::Rectangle<int> target)
{
    const auto duration = getAnimationDurationMs (item.getBounds(), target);

    if (duration > 0)
    {
        animator.animateComponent (&item, target, 1.0f, duration, false, 0.0, 0.0);
    }
    else
    {
        // Cancelling first stops an earlier slide from carrying the item away from the target.
        animator.cancelAnimation (&item, false);
        item.setBounds (target);
    }
}

bool DraggableComponentsSlot::isBeingDragged (const DraggableComponent& item)
{
    // Only a press on the item itself counts (children excluded), and that is where a handle press
    // lands.
    return item.isMouseButtonDown (false);
}

void DraggableComponentsSlot::updateLayout (bool animate)
{
    if (cells.isEmpty())
        return;

    // Integer division leaves any remainder unused at the right and bottom: a width of 403 over
    // four columns gives cells of 100.
    const auto cellWidth = getWidth() / numColumns, cellHeight = getHeight() / numRows;
    cellBounds.resize (cells.size());

    for (int i = 0; i < cells.size(); ++i)
    {
        const juce::Rectangle<int> cell ((i % numColumns) * cellWidth, (i / numColumns) * cellHeight, cellWidth, cellHeight);
        cellBounds.set (i, cell);
        auto& item = *cells.getUnchecked (i);

        // The item under the held mouse button stays where the mouse keeps it.
        if (isBeingDragged (item))
            continue;

        if (animate)
        {
            animateTo (item, cell);
        }
        else
        {
            animator.cancelAnimation (&item, false);
            item.setBounds (cell);
        }
    }

    repaint();
}

void DraggableComponentsSlot::resized()
{
    updateLayout (false);
}

void DraggableComponentsSlot::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<CorvelLookAndFeelMethods*> (&getLookAndFeel()))
        look->drawDraggableComponentsSlot (g, *this);
}

//==============================================================================
bool DraggableComponentsSlot::isInterestedInDragSource (const SourceDetails& details)
{
    return dynamic_cast<DraggableComponent*> (details.sourceComponent.get()) != nullptr;
}

// The undo manager may be null, in which case a drag records nothing.
void DraggableComponentsSlot::dragOperationStarted (const SourceDetails&)
{
    // A drag is an edit of its own: its swaps never join the transaction open before it.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    dragFollower = InstanceTick::Registration (editortick::of (*this), [this]
    {
        followDraggedItem();
        return true;
    });
    dragFollower.requestTick();
}

void DraggableComponentsSlot::dragOperationEnded (const SourceDetails&)
{
    // The dragged item was skipped by every layout during the drag, so this is where it settles
    // into its cell.
    for (int i = 0; i < cells.size(); ++i)
        animateTo (*cells.getUnchecked (i), cellBounds[i]);

    dragFollower.reset();
}

juce::Array<int> DraggableComponentsSlot::findSwaps (juce::Array<NeighbourState> cells, int rows, int columns,
                                                     int draggedCell, juce::Rectangle<int> dragged)
{
    juce::Array<int> swaps;

    // Without the columns check, the row and column lambdas below would divide by zero.
    if (! juce::isPositiveAndBelow (draggedCell, cells.size()) || columns < 1)
        return swaps;

    // A neighbour that is passed swaps with the dragged item, which then stands in its cell.
    auto tryCell = [&] (int r, int c, auto passed)
    {
        const auto index = r * columns + c;

        if (! juce::isPositiveAndBelow (index, cells.size()) || ! cells.getReference (index).swappable
            || ! passed (cells.getReference (index).bounds))
            return;

        swaps.add (index);
        cells.getReference (draggedCell).swappable = false;  // the neighbour slides in there
        draggedCell = index;
    };

    // Both lambdas re-read draggedCell, so each direction starts from the cell the earlier swaps
    // left the item in.
    const auto row = [&] { return draggedCell / columns; };
    const auto column = [&] { return draggedCell % columns; };

    // With a neighbour at x 0 and width 100, its centre is 50, and a dragged left edge at 49 swaps
    // it; the loop goes on leftwards, so one step can pass several cells.
    for (int c = column() - 1, r = row(); c >= 0; --c)
        tryCell (r, c, [&] (juce::Rectangle<int> n) { return dragged.getX() < n.getX() + n.getWidth() / 2; });

    for (int c = column() + 1, r = row(); c < columns; ++c)
        tryCell (r, c, [&] (juce::Rectangle<int> n) { return n.getX() + n.getWidth() / 2 < dragged.getRight(); });

    // Vertical passes run after horizontal ones, from whatever column the horizontal swaps ended
    // in.
    for (int r = row() - 1, c = column(); r >= 0; --r)
        tryCell (r, c, [&] (juce::Rectangle<int> n) { return dragged.getY() < n.getY() + n.getHeight() / 2; });

    for (int r = row() + 1, c = column(); r < rows; ++r)
        tryCell (r, c, [&] (juce::Rectangle<int> n) { return n.getY() + n.getHeight() / 2 < dragged.getBottom(); });

    return swaps;
}

void DraggableComponentsSlot::followDraggedItem()
{
    for (int i = 0; i < cells.size(); ++i)
    {
        auto* dragged = cells.getUnchecked (i);

        if (! isBeingDragged (*dragged))
            continue;

        juce::Array<NeighbourState> states;

        // The dragged item and any sliding item are marked unswappable, so a neighbour still
        // moving is not swapped back.
        for (auto* item : cells)
            states.add ({ item->getBounds(), item != dragged && ! animator.isAnimating (item) });

        // Each target is given from the cell the previous swap moved the dragged item into, so
        // current follows it.
        auto current = i;

        // Each swap lays the grid out again, which slides the neighbour into the cell left.
        for (auto target : findSwaps (states, numRows, numColumns, i, dragged->getBounds()))
        {
            // Each swap with the undo manager becomes its own action within the transaction this
            // drag opened.
            swapItems (current / numColumns, current % numColumns, target / numColumns, target % numColumns, undoManager);
            current = target;
        }

        // Only the first item found under a held button is followed in each step.
        return;
    }
}
}
