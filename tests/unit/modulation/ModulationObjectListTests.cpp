/*
 * Exercises arbor::ValueTreeObjectList through ItemList, a subclass that keeps one Item per
 * "connection" child of a juce::ValueTree and counts each add, remove and reorder hook call. Each
 * test builds a "matrix" tree with matrixWith, constructs a list on it, edits the tree directly,
 * then compares the object names and counters with what the list should mirror. ItemList's
 * constructor calls rebuildObjects and its destructor calls deleteAllObjects, so its objects live
 * only as long as the list. The tests expect children of other types, grandchildren and children
 * flagged "skip" to get no object.
 */
#include "modulation/ValueTreeObjectList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
const juce::Identifier connectionType ("connection");

struct Item
{
    explicit Item (const juce::ValueTree& v) : state (v) {}
    juce::ValueTree state;
};

/** Mirrors "connection" children and records every hook call. A child with "skip" set gets
    no object. */
class ItemList : public arbor::ValueTreeObjectList<Item>
{
public:
    // The initial objects are built here, before any test edits the tree; the first test expects
    // this build to leave added at 0.
    explicit ItemList (const juce::ValueTree& tree) : arbor::ValueTreeObjectList<Item> (tree) { rebuildObjects(); }
    // Each remaining object goes through deleteObject, so its name is still recorded in deleted.
    ~ItemList() override { deleteAllObjects(); }

    bool isSuitableType (const juce::ValueTree& v) const override { return v.hasType (connectionType); }

    Item* createNewObject (const juce::ValueTree& v) override
    {
        // A null return means the child gets no object; the tests then expect neither its
        // insertion nor its removal to fire a hook.
        return v.getProperty ("skip", false) ? nullptr : new Item (v);
    }

    void deleteObject (Item* item) override
    {
        // The name is read before delete, because the item is gone afterwards; the redirection
        // test checks the recorded order.
        deleted.push_back (item->state["name"].toString());
        delete item;
    }

    void newObjectAdded (Item*) override { ++added; }
    void objectRemoved (Item*) override { ++removed; }
    void objectOrderChanged() override { ++reordered; }

    std::vector<juce::String> names() const
    {
        std::vector<juce::String> result;
        // objects is the base's list, and the tests expect it to follow the tree's child order.
        for (auto* item : objects)
            result.push_back (item->state["name"].toString());
        return result;
    }

    // Assigning the base's parent tree directly; the redirection test expects this alone to
    // release the old objects and build new ones.
    void pointAt (const juce::ValueTree& other) { parent = other; }

    std::vector<juce::String> deleted;
    int added = 0, removed = 0, reordered = 0;
};

juce::ValueTree connection (const char* name)
{
    return juce::ValueTree (connectionType, { { "name", name } });
}

juce::ValueTree matrixWith (std::initializer_list<const char*> names)
{
    juce::ValueTree matrix ("matrix");
    for (auto* n : names)
        matrix.appendChild (connection (n), nullptr);
    return matrix;
}

using Names = std::vector<juce::String>;
}

TEST (ValueTreeObjectList, BuildsOnlyWhenAskedAndSkipsOtherTypes)
{
    auto matrix = matrixWith ({ "a", "b" });
    // The tree is now a, slot, b, so the slot sits between two mirrored children.
    matrix.addChild (juce::ValueTree ("slot"), 1, nullptr);

    ItemList list (matrix);
    EXPECT_EQ (list.names(), (Names { "a", "b" }));
    EXPECT_EQ (list.added, 0) << "building is not an addition";

    matrix.appendChild (juce::ValueTree ("slot"), nullptr);
    EXPECT_EQ (list.names(), (Names { "a", "b" }));
    EXPECT_EQ (list.added, 0);
}

TEST (ValueTreeObjectList, InsertedChildrenTakeTheirTreePosition)
{
    struct Case { int index; Names expected; };
    const Case cases[] = { { 0, { "new", "a", "b" } },
                           { 1, { "a", "new", "b" } },
                           { -1, { "a", "b", "new" } } };

    for (const auto& c : cases)
    {
        auto matrix = matrixWith ({ "a", "b" });
        ItemList list (matrix);
        // Index -1 appends at the end, which matches the third case.
        matrix.addChild (connection ("new"), c.index, nullptr);

        EXPECT_EQ (list.names(), c.expected) << "insert at " << c.index;
        EXPECT_EQ (list.added, 1);
    }
}

TEST (ValueTreeObjectList, GrandchildrenAreNotMirrored)
{
    auto matrix = matrixWith ({ "a" });
    ItemList list (matrix);

    // The new child is added under "a" rather than under the matrix, so it is not a direct child.
    matrix.getChild (0).appendChild (connection ("nested"), nullptr);
    EXPECT_EQ (list.names(), (Names { "a" }));

    matrix.getChild (0).removeAllChildren (nullptr);
    EXPECT_EQ (list.removed, 0);
}

TEST (ValueTreeObjectList, RemovingAChildReleasesItsObject)
{
    auto matrix = matrixWith ({ "a", "b", "c" });
    ItemList list (matrix);

    matrix.removeChild (1, nullptr);

    EXPECT_EQ (list.names(), (Names { "a", "c" }));
    EXPECT_EQ (list.removed, 1);
    EXPECT_EQ (list.deleted, (Names { "b" }));
}

TEST (ValueTreeObjectList, ChildWithoutObjectComesAndGoesUnnoticed)
{
    auto matrix = matrixWith ({ "a" });
    ItemList list (matrix);

    auto skipped = connection ("s");
    skipped.setProperty ("skip", true, nullptr);
    // The tree becomes s, a, so child indices and object indices no longer match one to one.
    matrix.addChild (skipped, 0, nullptr);
    EXPECT_EQ (list.names(), (Names { "a" }));
    EXPECT_EQ (list.added, 0);

    // Index 0 holds the skipped child: "a" must keep its object.
    matrix.removeChild (0, nullptr);
    EXPECT_EQ (list.names(), (Names { "a" }));
    EXPECT_EQ (list.removed, 0);
    EXPECT_TRUE (list.deleted.empty());
}

TEST (ValueTreeObjectList, MovingAChildReordersOnce)
{
    auto matrix = matrixWith ({ "a", "b", "c" });
    ItemList list (matrix);

    matrix.moveChild (0, 2, nullptr);

    EXPECT_EQ (list.names(), (Names { "b", "c", "a" }));
    EXPECT_EQ (list.reordered, 1);
}

TEST (ValueTreeObjectList, MovingAmongOneObjectStillReports)
{
    auto matrix = matrixWith ({ "a" });
    matrix.appendChild (juce::ValueTree ("slot"), nullptr);
    ItemList list (matrix);

    // The tree goes from a, slot to slot, a: the single object keeps its place, yet one reorder
    // call is still expected.
    matrix.moveChild (0, 1, nullptr);

    EXPECT_EQ (list.names(), (Names { "a" }));
    EXPECT_EQ (list.reordered, 1);
}

TEST (ValueTreeObjectList, RedirectionRebuildsWithoutAddOrRemoveCalls)
{
    auto first = matrixWith ({ "a", "b" });
    auto second = matrixWith ({ "x", "y", "z" });
    ItemList list (first);

    list.pointAt (second);

    // Old objects are released from last to first, so b comes before a.
    EXPECT_EQ (list.deleted, (Names { "b", "a" })) << "last first";
    EXPECT_EQ (list.names(), (Names { "x", "y", "z" }));
    EXPECT_EQ (list.added, 0);
    EXPECT_EQ (list.removed, 0);

    // Now following the new tree, not the old one.
    first.removeAllChildren (nullptr);
    EXPECT_EQ (list.names().size(), 3u);
    second.removeChild (0, nullptr);
    EXPECT_EQ (list.names(), (Names { "y", "z" }));
}

TEST (ValueTreeObjectList, UndoOfARemovalRestoresTheObjectInPlace)
{
    juce::UndoManager undo;
    auto matrix = matrixWith ({ "a", "b", "c" });
    ItemList list (matrix);

    undo.beginNewTransaction();
    matrix.removeChild (1, &undo);
    // Undo puts b back at index 1; the list is expected to mirror it between a and c again.
    undo.undo();

    EXPECT_EQ (list.names(), (Names { "a", "b", "c" }));
}
