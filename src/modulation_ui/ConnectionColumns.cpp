#include "modulation_ui/ConnectionColumns.h"
#include "core/ThreadRules.h"
#include "core/TranslatedTextsCache.h"
#include "modulation/ModulationMatrix.h"
#include "modulation_ui/DestinationNameTranslation.h"

namespace qz
{
ConnectionColumns::ConnectionColumns (corvel::PluginProcessor& p, ModulationMatrix& m, juce::Component& panel)
    : arbor::ValueTreeObjectList<ModConnectionComp> (m.getTree()),
      processor (p),
      matrix (m),
      shownDestinationNames (translateDestinationNames (m.getDestinationNames())),
      creationComp (m)
{
    for (auto* viewport : { &leftViewport, &rightViewport })
    {
        viewport->setScrollBarsShown (true, false);
        panel.addAndMakeVisible (viewport);
    }

    leftViewport.setViewedComponent (&leftColumn, false);
    rightViewport.setViewedComponent (&rightColumn, false);

    for (auto* column : { &leftColumn, &rightColumn })
        column->addComponentListener (this);

    matrix.addLoadListener (this);

    // A list loaded with the state may hold hundreds of connections: the columns are laid out
    // once they are all in, rather than every row animated again for each row that comes.
    const ComponentListContainer::ScopedBatch leftBatch (leftColumn), rightBatch (rightColumn);
    leftColumn.insertComponent (0, &creationComp, false);
    rebuildObjects();
}

ConnectionColumns::~ConnectionColumns()
{
    matrix.removeLoadListener (this);

    for (auto* column : { &leftColumn, &rightColumn })
        column->removeComponentListener (this);

    closing = true;
    deleteAllObjects();
    leftViewport.setViewedComponent (nullptr, false);
    rightViewport.setViewedComponent (nullptr, false);
}

std::shared_ptr<const juce::StringArray> ConnectionColumns::translateDestinationNames (const juce::StringArray& names)
{
    jassert (corvel::threadrules::isMessageThread());

    // Every editor of the process shows the same names.
    static corvel::TranslatedTextsCache translated (&DestinationNameTranslation::translate);
    return translated.get (names);
}

void ConnectionColumns::retranslate()
{
    shownDestinationNames = translateDestinationNames (matrix.getDestinationNames());

    for (auto* row : objects)
        row->retranslate (shownDestinationNames);
}

//==============================================================================
bool ConnectionColumns::isSuitableType (const juce::ValueTree& tree) const
{
    return tree.hasType (ModulationIds::connection);
}

float ConnectionColumns::tintOfRow (int index) noexcept
{
    return index % 2 == 0 ? 0.1f : 0.07f;
}

void ConnectionColumns::tintRows()
{
    for (int i = 0; i < objects.size(); ++i)
        objects.getUnchecked (i)->setTint (tintOfRow (i));
}

int ConnectionColumns::rowIndexFor (const juce::ValueTree& connection) const
{
    // The rows before it are those of the children before it; most come last, so look from the end.
    const int childIndex = parent.indexOf (connection);
    int index = objects.size();

    while (index > 0 && parent.indexOf (objects.getUnchecked (index - 1)->state) > childIndex)
        --index;

    return index;
}

ComponentListContainer& ConnectionColumns::columnFor (int entryIndex) noexcept
{
    return entryIndex < maxRowsInLeftColumn ? leftColumn : rightColumn;
}

void ConnectionColumns::insertRow (int index, ModConnectionComp& row)
{
    if (index >= objects.size())
    {
        // The row takes the creation row's slot (or starts an empty column), and the creation
        // row moves to the end of the list, into the right column from the fifth entry on.
        auto& rowColumn = columnFor (index);
        rowColumn.insertComponent (juce::jmax (0, rowColumn.getNumItems() - 1), &row, false);
        auto& creationColumn = columnFor (index + 1);
        creationColumn.insertComponent (creationColumn.getNumItems(), &creationComp, false);
        return;
    }

    if (index >= maxRowsInLeftColumn)
    {
        rightColumn.insertComponentBefore (index - maxRowsInLeftColumn, &row, false);
        return;
    }

    // The left column keeps the first five entries: its sixth moves to the top of the right one.
    leftColumn.insertComponentBefore (index, &row, false);

    if (auto* pushedOut = leftColumn.getItem (maxRowsInLeftColumn))
    {
        leftColumn.removeComponent (pushedOut);
        rightColumn.insertComponentBefore (0, pushedOut, false);
    }
}

ModConnectionComp* ConnectionColumns::createNewObject (const juce::ValueTree& tree)
{
    // The list adds the row to `objects` after this returns, at its child's place in the tree
    // (a connection an undo puts back comes back where it was).
    const int index = rowIndexFor (tree);
    auto* row = new ModConnectionComp (processor, matrix, tree, groups, shownDestinationNames);
    row->setTint (tintOfRow (index));
    insertRow (index, *row);
    buildShownRows();
    return row;
}

void ConnectionColumns::newObjectAdded (ModConnectionComp* row)
{
    // The rows under one put back in the middle change parity.
    tintRows();

    // A load's rows come one by one: its column scrolls once they are all in (loadedListApplied).
    if (matrix.isApplyingLoadedList())
        return;

    // The newest row shows with the creation row under it; one put back among the others shows.
    if (row == objects.getLast())
        showCreationRowAndTheRowBefore();
    else if (auto* column = dynamic_cast<ComponentListContainer*> (row->getParentComponent()))
        for (int i = 0; i < column->getNumItems(); ++i)
            if (column->getItem (i) == row)
                scrollToShow (*column, column->getSlotBounds (i));
}

void ConnectionColumns::valueTreePropertyChanged (juce::ValueTree& connection, const juce::Identifier& property)
{
    // A drop (or a menu) that fills the empty last connection gives it its first source or
    // destination: its row shows with the creation row under it, as a new row does, from
    // wherever the column stood (after reopening, its top). The other of the two is empty
    // then; a row merely edited is left where it is.
    const auto other = property == ModulationIds::source ? ModulationIds::destination : ModulationIds::source;

    if ((property == ModulationIds::source || property == ModulationIds::destination) && ! objects.isEmpty()
        && objects.getLast()->state == connection && connection[other].toString().isEmpty() && ! matrix.isApplyingLoadedList()
        && ! closing)
        showCreationRowAndTheRowBefore();
}

juce::Viewport& ConnectionColumns::viewportOf (const ComponentListContainer& column) noexcept
{
    return &column == &leftColumn ? leftViewport : rightViewport;
}

void ConnectionColumns::showCreationRowAndTheRowBefore()
{
    auto* column = dynamic_cast<ComponentListContainer*> (creationComp.getParentComponent());

    if (column == nullptr)
        return;

    const int index = column->getNumItems() - 1;
    scrollToShow (*column, column->getSlotBounds (index).getUnion (column->getSlotBounds (juce::jmax (0, index - 1))));
}

void ConnectionColumns::scrollToShow (ComponentListContainer& column, juce::Rectangle<int> wanted)
{
    auto& viewport = viewportOf (column);
    const int top = viewport.getViewPositionY();

    if (wanted.getY() < top)
        viewport.setViewPosition (0, wanted.getY());
    else if (wanted.getBottom() > top + viewport.getViewHeight())
        viewport.setViewPosition (0, wanted.getBottom() - viewport.getViewHeight());
}

void ConnectionColumns::deleteObject (ModConnectionComp* row)
{
    // A deleted row leaves its column by itself; the rows after it need no new slot.
    if (closing)
    {
        delete row;
        return;
    }

    // The left column keeps the first five entries: the right column's first moves up.
    if (leftColumn.removeComponent (row))
    {
        if (auto* first = rightColumn.getItem (0))
        {
            rightColumn.removeComponent (first);
            leftColumn.insertComponent (leftColumn.getNumItems(), first, true);
        }
    }
    else
    {
        rightColumn.removeComponent (row);
    }

    delete row;
    tintRows();
    buildShownRows();
}

ModConnectionComp* ConnectionColumns::getRowOf (const juce::ValueTree& connection) const
{
    return objects[indexOfObjectFor (connection)];
}

//==============================================================================
void ConnectionColumns::setDestinationGroups (const DestinationGroups& newGroups)
{
    groups = newGroups;

    for (auto* row : objects)
        row->setDestinationGroups (groups);
}

void ConnectionColumns::setLookAndFeel (juce::LookAndFeel* look)
{
    creationComp.setLookAndFeel (look);
    leftColumn.setLookAndFeel (look);
    rightColumn.setLookAndFeel (look);
}

void ConnectionColumns::fitColumn (ComponentListContainer& column, const juce::Viewport& viewport, int scrollBarThickness)
{
    const int height = viewport.getHeight();
    column.rowHeight = (int) (0.2f * (float) height);
    const juce::Rectangle<int> bounds (column.getX(), column.getY(), juce::jmax (0, viewport.getWidth() - scrollBarThickness),
                                       column.getWantedHeight());

    // Unchanged bounds lay nothing out by themselves, yet the row height may have changed.
    if (bounds == column.getBounds())
        column.resized();
    else
        column.setBounds (bounds);
}

void ConnectionColumns::layOut (juce::Rectangle<int> leftArea, juce::Rectangle<int> rightArea, int scrollBarThickness)
{
    leftViewport.setScrollBarThickness (scrollBarThickness);
    rightViewport.setScrollBarThickness (scrollBarThickness);
    leftViewport.setBounds (leftArea);
    rightViewport.setBounds (rightArea);
    fitColumn (leftColumn, leftViewport, scrollBarThickness);
    fitColumn (rightColumn, rightViewport, scrollBarThickness);
    buildShownRows();
}

void ConnectionColumns::buildRowsShownIn (ComponentListContainer& column, const juce::Viewport& viewport)
{
    // From where the column stands now: a scroll tells this listener before the viewport's own
    // (JUCE calls the last listener added first), whose view area is then still the old one.
    const juce::Rectangle<int> area (0, -column.getY(), column.getWidth(), viewport.getMaximumVisibleHeight());

    if (column.rowHeight <= 0 || area.isEmpty())
        return;

    for (int i = juce::jmax (0, area.getY() / column.rowHeight), last = (area.getBottom() - 1) / column.rowHeight;
         i <= last && i < column.getNumItems(); ++i)
        if (auto* row = dynamic_cast<ModConnectionComp*> (column.getItem (i)))
            row->build();
}

void ConnectionColumns::buildShownRows()
{
    // Each row a load brings would pass through sight as the column follows it.
    if (matrix.isApplyingLoadedList())
        return;

    buildRowsShownIn (leftColumn, leftViewport);
    buildRowsShownIn (rightColumn, rightViewport);
}

void ConnectionColumns::componentMovedOrResized (juce::Component&, bool, bool)
{
    buildShownRows();
}

void ConnectionColumns::loadedListApplied()
{
    showCreationRowAndTheRowBefore();
    buildShownRows();
}
}
