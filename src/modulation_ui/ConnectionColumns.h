#pragma once

#include "modulation/ModulationMatrix.h"
#include "modulation/ValueTreeObjectList.h"
#include "modulation_ui/ComponentListContainer.h"
#include "modulation_ui/DestinationGroups.h"
#include "modulation_ui/ModConnectionComp.h"
#include "modulation_ui/ModConnectionCreationComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class PluginProcessor;
}

namespace qz
{
/**
    The connection list of the modulation area: one row per "connection" child of the matrix
    tree, made when the child comes and deleted when it goes, then the creation row. The
    entries stand in two scrollable columns, the first five in the left one, the rest in the
    right one; a row that goes lets the right column's first entry slide up into the left.

    The list shows the rows in the children's order: a connection put back in the middle of
    the tree (an undo of its removal) gets its row back at its place, the rows under it moving
    one place down. The rows are shaded alternately by their places in the list, again after
    every row that comes or goes. (No row moves on screen when the children are reordered;
    nothing reorders them.)

    A row that comes last while the list is shown (a click on the creation row, a drop, a
    menu, an undo, a load), and the empty last row when a drop or a menu fills it, scroll
    their column as little as it takes to show the row and the creation row under it: once
    the right column scrolls, each click on the creation row scrolls it by one row, so the
    creation row stays where it was clicked. A row put back among the others scrolls its
    column as little as it takes to show it.

    It never writes the tree itself: the rows and the creation row do. The two viewports are
    children of the panel given at construction, which places them with layOut().

    Rows are made bare (see ModConnectionComp) and built once a viewport shows their slot: as
    the columns are laid out, scrolled, or a row comes or goes. A list of hundreds of
    connections opens as fast as a short one. A load, whose rows come one by one, scrolls and
    builds once its whole list is in: the rows it would scroll past stay bare.

    Message thread only: the matrix tree changes only there.
*/
class ConnectionColumns : private arbor::ValueTreeObjectList<ModConnectionComp>,
                          private juce::ComponentListener,
                          private ModulationMatrix::LoadListener
{
public:
    ConnectionColumns (corvel::PluginProcessor&, ModulationMatrix&, juce::Component& panel);
    ~ConnectionColumns() override;

    /** Copies the groups into every row, now and for rows still to come, and rebuilds their
        destination menus. */
    void setDestinationGroups (const DestinationGroups&);
    const DestinationGroups& getDestinationGroups() const noexcept { return groups; }

    /** Places the two viewports; each column takes its viewport's width less the scroll
        bar, and rows a fifth of the viewport's height. */
    void layOut (juce::Rectangle<int> leftArea, juce::Rectangle<int> rightArea, int scrollBarThickness);

    /** Hands every row the destinations' names in the interface language, built rows
        translating their texts again. */
    void retranslate();

    /** Gives the creation row and both columns (and through them the rows) the look. */
    void setLookAndFeel (juce::LookAndFeel*);

    /** The rows, in the order of their connections in the tree. */
    int getNumRows() const noexcept { return objects.size(); }
    ModConnectionComp* getRow (int index) const noexcept { return objects[index]; }
    /** The row of the connection, or null. */
    ModConnectionComp* getRowOf (const juce::ValueTree& connection) const;

    ModConnectionCreationComp& getCreationRow() noexcept { return creationComp; }
    ComponentListContainer& getLeftColumn() noexcept { return leftColumn; }
    ComponentListContainer& getRightColumn() noexcept { return rightColumn; }
    juce::Viewport& getLeftViewport() noexcept { return leftViewport; }
    juce::Viewport& getRightViewport() noexcept { return rightViewport; }

    /** Entries (rows and the creation row) the left column takes before the right is used. */
    static constexpr int maxRowsInLeftColumn = 5;

private:
    bool isSuitableType (const juce::ValueTree&) const override;
    ModConnectionComp* createNewObject (const juce::ValueTree&) override;
    void deleteObject (ModConnectionComp*) override;
    void newObjectAdded (ModConnectionComp*) override;
    void objectRemoved (ModConnectionComp*) override {}
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void objectOrderChanged() override {}

    /** Where a row for the connection goes among the rows: after those of the children
        before it. */
    int rowIndexFor (const juce::ValueTree& connection) const;
    ComponentListContainer& columnFor (int entryIndex) noexcept;
    /** Puts a new row at that place among the rows, the entries from there on moving one place
        down (the fifth of the left column into the right one). */
    void insertRow (int index, ModConnectionComp&);
    /** Alternating shades by the rows' places in the list. */
    static float tintOfRow (int index) noexcept;
    void tintRows();

    juce::Viewport& viewportOf (const ComponentListContainer&) noexcept;
    /** Scrolls the creation row's column so that it shows the creation row and the entry
        before it. */
    void showCreationRowAndTheRowBefore();
    /** Scrolls the column's viewport as little as it takes to show that area of the column. */
    void scrollToShow (ComponentListContainer&, juce::Rectangle<int> wanted);
    static void fitColumn (ComponentListContainer&, const juce::Viewport&, int scrollBarThickness);

    /** Builds the bare rows in the slots the viewports show. */
    void buildShownRows();
    static void buildRowsShownIn (ComponentListContainer&, const juce::Viewport&);
    /** A column moves in its viewport when it scrolls, and grows with its rows. */
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void loadedListApplied() override;
    /** The destinations' names in the interface language: translated again only when the names
        or the installed translation table changed since the last editor asked. Message thread. */
    static std::shared_ptr<const juce::StringArray> translateDestinationNames (const juce::StringArray& names);

    corvel::PluginProcessor& processor;
    ModulationMatrix& matrix;
    DestinationGroups groups;
    // The destinations' names in the interface language, translated once for every row.
    std::shared_ptr<const juce::StringArray> shownDestinationNames;
    ModConnectionCreationComp creationComp;
    ComponentListContainer leftColumn, rightColumn;
    juce::Viewport leftViewport, rightViewport;
    // Set while the columns come apart: rows are only deleted, none moves, animates or is built.
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectionColumns)
};
}
