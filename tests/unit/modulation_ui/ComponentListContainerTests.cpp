/*
 * Checks the animated list container. Rows sit in fixed-height slots with a side inset, and the
 * container's height follows the row count but never drops below five rows. Inserts and removals
 * animate through JUCE's desktop animator, while a resize snaps every row into place and cuts any
 * row that overhangs. The shared rig owns eight spare rows and pumps messages until the animations
 * end, so tests can check where a row starts as well as where it is headed.
 */
#include "unit/support/TestSupport.h"

#include "modulation_ui/ComponentListContainer.h"

#include <gtest/gtest.h>

using shardex::test::pumpMessagesUntil;
using Rect = juce::Rectangle<int>;

namespace
{
/** A container 200 wide with rows of 20 (slots 5 in from either side), and rows to put in it. */
struct ListRig
{
    ListRig()
    {
        list.rowHeight = 20;
        list.setSize (200, 0);

        for (int i = 0; i < 8; ++i)
            rows.add (new juce::Component ("row " + juce::String (i)));
    }

    ~ListRig()
    {
        // Animations are cancelled without moving rows to their end, so the animator holds no row
        // once the rig deletes them. Because rows is declared before list, the list is destroyed
        // first.
        for (auto* row : rows)
            animator().cancelAnimation (row, false);
    }

    static juce::ComponentAnimator& animator() { return juce::Desktop::getInstance().getAnimator(); }

    // At row height 20 the inset is 5 on each side of the 200 width, giving 190 wide, and each
    // slot's y is 20 × index.
    static Rect slot (int index) { return { 5, 20 * index, 190, 20 }; }

    /** Inserts rows 0 to n - 1 and lets their animations finish. */
    void fill (int n)
    {
        for (int i = 0; i < n; ++i)
            list.insertComponent (list.getNumItems(), rows[i], false);

        settle();
    }

    // Returns pumpMessagesUntil's result, which tests assert before reading final positions.
    bool settle() { return pumpMessagesUntil ([] { return ! animator().isAnimating(); }); }

    juce::OwnedArray<juce::Component> rows;
    qz::ComponentListContainer list;
};
}

TEST (ComponentListContainer, IsAtLeastFiveRowsHighAndGrowsAndShrinksWithItsRows)
{
    ListRig r;
    EXPECT_EQ (r.list.getWantedHeight(), 100);

    r.fill (5);
    EXPECT_EQ (r.list.getHeight(), 100);

    r.list.insertComponent (5, r.rows[5], false);
    r.list.insertComponent (6, r.rows[6], false);
    EXPECT_EQ (r.list.getHeight(), 140);
    EXPECT_TRUE (r.animator().isAnimating (r.rows[6])) << "growing to hold a row keeps its fade";

    EXPECT_TRUE (r.list.removeComponent (r.rows[0]));
    EXPECT_TRUE (r.list.removeComponent (r.rows[1]));
    EXPECT_TRUE (r.list.removeComponent (r.rows[2]));
    EXPECT_EQ (r.list.getHeight(), 100) << "never below five rows";
    EXPECT_FALSE (r.list.removeComponent (r.rows[0]));
    // removeComponent only drops the row from the list's items; the row keeps its parent.
    EXPECT_EQ (r.rows[0]->getParentComponent(), &r.list) << "a row taken out stays where it is";
}

TEST (ComponentListContainer, ANewRowFadesInAtItsSlotOrSlidesUpFromOneRowBelow)
{
    ListRig r;
    r.fill (2);

    r.list.insertComponent (2, r.rows[2], false);
    EXPECT_EQ (r.rows[2]->getBounds(), ListRig::slot (2));
    EXPECT_EQ (r.rows[2]->getAlpha(), 0.0f);
    EXPECT_TRUE (r.rows[2]->isVisible());
    EXPECT_EQ (r.animator().getComponentDestination (r.rows[2]), ListRig::slot (2));

    r.list.insertComponent (3, r.rows[3], true);
    // Passing true slides the row up from the slot below at full alpha. Passing false puts it in
    // its own slot at alpha 0 to fade in.
    EXPECT_EQ (r.rows[3]->getBounds(), ListRig::slot (4));
    EXPECT_EQ (r.rows[3]->getAlpha(), 1.0f);
    EXPECT_EQ (r.animator().getComponentDestination (r.rows[3]), ListRig::slot (3));

    ASSERT_TRUE (r.settle());
    EXPECT_EQ (r.rows[2]->getAlpha(), 1.0f);
    EXPECT_EQ (r.rows[3]->getBounds(), ListRig::slot (3));

    // The last slot's row is replaced; the one it held is the caller's to move.
    r.list.insertComponent (3, r.rows[4], false);
    EXPECT_EQ (r.list.getNumItems(), 4);
    EXPECT_EQ (r.list.getItem (3), r.rows[4]);
}

TEST (ComponentListContainer, RowsBelowARemovedOneSlideUpAndARowDeletedElsewhereStopsCounting)
{
    ListRig r;
    r.fill (4);

    r.list.removeComponent (r.rows[1]);
    EXPECT_EQ (r.rows[2]->getBounds(), ListRig::slot (2)) << "it starts where it was";
    EXPECT_EQ (r.animator().getComponentDestination (r.rows[2]), ListRig::slot (1));
    EXPECT_EQ (r.animator().getComponentDestination (r.rows[3]), ListRig::slot (2));
    ASSERT_TRUE (r.settle());
    EXPECT_EQ (r.rows[0]->getBounds(), ListRig::slot (0));
    EXPECT_EQ (r.rows[3]->getBounds(), ListRig::slot (2));

    // Deleting the row through the owned array makes the list forget it. The array then shifts
    // down, so rows[2] below is the former row 3.
    r.rows.removeObject (r.rows[2]);  // rows 0, 3 remain, and row 3 moves up at the next change
    EXPECT_EQ (r.list.getNumItems(), 2);
    r.list.updateLayout();
    EXPECT_EQ (r.animator().getComponentDestination (r.rows[2]), ListRig::slot (1));
}

TEST (ComponentListContainer, AResizePutsEveryRowInItsSlotAtOnceAndCutsWhatDoesNotFit)
{
    ListRig r;
    r.fill (3);
    r.list.insertComponent (3, r.rows[3], false);
    r.list.removeComponent (r.rows[0]);
    ASSERT_TRUE (r.animator().isAnimating());

    r.list.rowHeight = 30;
    r.list.setSize (200, 70);

    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE (r.animator().isAnimating (r.rows[i])) << i;

    // At row height 30 the inset becomes 7, so rows are 186 wide. The third slot starts at y 60
    // and is cut to the 10 pixels left of 70.
    EXPECT_EQ (r.rows[1]->getBounds(), Rect (7, 0, 186, 30));
    EXPECT_EQ (r.rows[2]->getBounds(), Rect (7, 30, 186, 30));
    EXPECT_EQ (r.rows[3]->getBounds(), Rect (7, 60, 186, 10)) << "cut at the bottom";
    EXPECT_EQ (r.rows[3]->getAlpha(), 1.0f);

    // Without height nothing can move: a new row is only made visible, and put in its slot
    // once the container takes the height of its rows.
    r.list.setSize (200, 0);
    r.list.insertComponent (3, r.rows[4], false);
    EXPECT_FALSE (r.animator().isAnimating (r.rows[4]));
    EXPECT_EQ (r.rows[4]->getAlpha(), 1.0f);
    // Four rows fall under the five-row floor, so the height is 5 × 30 = 150. The new row lands in
    // slot 3, at y 90.
    EXPECT_EQ (r.list.getHeight(), 150);
    EXPECT_EQ (r.rows[4]->getBounds(), Rect (7, 90, 186, 30));
}

TEST (ComponentListContainer, PassesItsLookToItsRows)
{
    ListRig r;
    r.fill (2);
    juce::LookAndFeel_V4 look;
    r.list.setLookAndFeel (&look);
    EXPECT_EQ (&r.rows[0]->getLookAndFeel(), &look);
    EXPECT_EQ (&r.rows[1]->getLookAndFeel(), &look);
    // look is declared after the rig and so is destroyed before it; the list and rows must let go
    // of it first.
    r.list.setLookAndFeel (nullptr);

    for (auto* row : r.rows)
        row->setLookAndFeel (nullptr);
}
