/*
 * Tests ButtonsListBox, a list whose rows are toggle buttons. ListBoxUnderTest installs the
 * framework's look, adds single-letter rows from 'a' onward, and logs every listener call as text
 * in one shared array. The tests cover how row height depends on the look, single and multiple
 * selection by clicking, and notifications from owner calls, including listener order and unknown
 * or repeated names. They also check that opacity follows the background colour, and that renaming
 * rows keeps selection and scroll without telling listeners.
 */
#include "unit/support/LookTestSupport.h"
#include "unit/support/TestSupport.h"

#include "controls/ButtonListBoxComponent.h"
#include "controls/ButtonsListBox.h"
#include "lookandfeel/CorvelLookAndFeel.h"

#include <gtest/gtest.h>

using corvel::ButtonsListBox;

namespace
{
/** Every notification as text, in the order listeners heard them. */
struct RecordingListener : ButtonsListBox::Listener
{
    RecordingListener (juce::StringArray& l, juce::String n) : log (l), name (std::move (n)) {}

    // The row reported as first selected; with nothing selected it is -1 with an empty item.
    void buttonsListBoxItemSelected (ButtonsListBox&, const juce::String& item, int row) override
    {
        log.add (name + " first " + juce::String (row) + " " + item);
    }

    // One digit per name, 1 where selected; four rows with row 2 selected give "0010".
    void buttonsListBoxSelectionChanged (ButtonsListBox&, const juce::StringArray& names, const juce::Array<bool>& selected) override
    {
        juce::String flags;

        for (int i = 0; i < names.size(); ++i)
            flags << (selected[i] ? "1" : "0");

        log.add (name + " flags " + flags);
    }

    // A reference shared between listeners, so one array shows the order in which they were
    // called.
    juce::StringArray& log;
    juce::String name;
};

struct ListBoxUnderTest
{
    explicit ListBoxUnderTest (int numNames, bool multiple = false)
    {
        // The look is set before items and bounds, since the row height under test depends on the
        // framework's look.
        box.setLookAndFeel (&look);
        box.setMultipleSelectionEnabled (multiple);

        for (int i = 0; i < numNames; ++i)
            box.addItem (juce::String::charToString ((juce::juce_wchar) ('a' + i)), false);

        box.setBounds (0, 0, 200, 300);
        box.addListener (&listener);
    }

    // Runs before the members are destroyed, so the box never holds a pointer to the dead
    // listener.
    ~ListBoxUnderTest() { box.removeListener (&listener); }

    juce::ToggleButton& rowButton (int row)
    {
        // Each visible row is a ButtonListBoxComponent; any other component trips the assertion.
        auto* component = dynamic_cast<corvel::ButtonListBoxComponent*> (box.getListBox().getComponentForRowNumber (row));
        jassert (component != nullptr);
        return component->getButton();
    }

    /** A click on the row's toggle, as the user makes it. */
    void click (int row)
    {
        // triggerClick posts its click as a message, so messages are pumped before the result is
        // checked.
        rowButton (row).triggerClick();
        shardex::test::pumpMessages (20);
    }

    corvel::CorvelLookAndFeel look;
    // Declared after look, so it is destroyed first and the default look never points at a dead
    // object.
    shardex::test::ScopedDefaultLook installed { look };
    ButtonsListBox box;
    juce::StringArray log;
    RecordingListener listener { log, "L" };
};
}

TEST (ButtonsListBox, RowsShareTheHeightOrKeepThePreferredOne)
{
    ListBoxUnderTest few (10);
    // Ten rows share the 300-pixel height: 30 each.
    EXPECT_EQ (few.box.getListBox().getRowHeight(), 30);

    ListBoxUnderTest many (30);
    // Thirty rows would get 10 each; the list keeps 20 instead, and 30 rows of 20 exceed 300.
    EXPECT_EQ (many.box.getListBox().getRowHeight(), 20);
    EXPECT_GT (many.box.getListBox().getViewport()->getViewedComponent()->getHeight(), 300) << "the list scrolls";

    // Under a look that is not the framework's the list keeps its own row height.
    juce::LookAndFeel_V4 plain;
    ButtonsListBox other;
    other.setColour (ButtonsListBox::backgroundColourId, {});  // an id that look does not know
    other.setLookAndFeel (&plain);
    // Measured before any item or size, then compared after both.
    const int ownHeight = other.getListBox().getRowHeight();
    other.addItem ("a", false);
    other.setBounds (0, 0, 200, 300);
    EXPECT_EQ (other.getListBox().getRowHeight(), ownHeight);
    // Reset before plain is destroyed.
    other.setLookAndFeel (nullptr);
}

TEST (ButtonsListBox, SingleSelectionKeepsAClickedRowTicked)
{
    ListBoxUnderTest t (4);

    t.click (2);
    // In single selection the clicked row is reported and is the only one set.
    EXPECT_EQ (t.log, juce::StringArray ({ "L first 2 c", "L flags 0010" }));
    EXPECT_TRUE (t.rowButton (2).getToggleState());

    // Clicking the ticked row again changes nothing.
    t.log.clear();
    t.click (2);
    // Clicking the ticked row again must not untick it.
    EXPECT_TRUE (t.log.isEmpty());
    EXPECT_TRUE (t.rowButton (2).getToggleState());

    // Another row takes the selection and the first one's tick.
    t.click (0);
    EXPECT_EQ (t.log, juce::StringArray ({ "L first 0 a", "L flags 1000" }));
    EXPECT_FALSE (t.rowButton (2).getToggleState());
}

TEST (ButtonsListBox, MultipleSelectionReportsTheLowestRow)
{
    ListBoxUnderTest t (4, true);

    t.click (3);
    t.click (1);
    t.click (1);
    t.click (3);
    // Trace: 3 gives "0001". 1 joins, and the lowest, 1, is reported. 1 again leaves and 3 is
    // reported. 3 again leaves nothing, so -1 with an empty name.
    EXPECT_EQ (t.log, juce::StringArray ({ "L first 3 d", "L flags 0001", "L first 1 b", "L flags 0101",
                                           "L first 3 d", "L flags 0001", "L first -1 ", "L flags 0000" }));
}

TEST (ButtonsListBox, OwnerChangesNotifyAtOnceLastListenerFirst)
{
    ListBoxUnderTest t (0, true);
    RecordingListener second (t.log, "M");
    t.box.addListener (&second);

    t.box.addItem ("Drive", false);
    // Adding an unselected row sends neither message.
    EXPECT_TRUE (t.log.isEmpty()) << "an unselected item tells nobody";

    t.box.addItem ("Crush", true);
    // M, added last, is heard first; both listeners get the first message before either gets the
    // flags.
    EXPECT_EQ (t.log, juce::StringArray ({ "M first 1 Crush", "L first 1 Crush", "M flags 01", "L flags 01" }));

    // Unknown names do nothing; a name present twice acts on its first row.
    t.log.clear();
    t.box.setItemSelected ("Mix", true);
    EXPECT_TRUE (t.log.isEmpty());
    t.box.addItem ("Drive", false);
    // Two rows are named "Drive"; only row 0 is selected.
    t.box.setItemSelected ("Drive", true);
    EXPECT_EQ (t.log[0], "M first 0 Drive");
    // Entry 2 is M's flags, after the two first messages: Drive set, Crush set, the second Drive
    // not.
    EXPECT_EQ (t.log[2], "M flags 110");

    t.log.clear();
    t.box.setItemSelected ("Crush", false);
    EXPECT_EQ (t.log[2], "M flags 100");
    t.box.removeListener (&second);
}

TEST (ButtonsListBox, OpaqueOnlyWithAnOpaqueBackground)
{
    ListBoxUnderTest t (2);
    // The default background is not opaque.
    EXPECT_FALSE (t.box.isOpaque());
    t.box.setColour (ButtonsListBox::backgroundColourId, juce::Colours::navy);
    EXPECT_TRUE (t.box.isOpaque());
    // A half-transparent background makes the box non-opaque again.
    t.box.setColour (ButtonsListBox::backgroundColourId, juce::Colours::navy.withAlpha (0.5f));
    EXPECT_FALSE (t.box.isOpaque());
}

// Rows named anew (the freezer's in another language): the ticks and the scroll stay, and no
// listener hears a change of selection, which the freezer would take for the user's.
TEST (ButtonsListBox, RowsRenamedKeepTheirTicksAndScrollAndTellNobody)
{
    ListBoxUnderTest t (40, true);
    // Selected before the log is cleared, so only the rename's notifications are judged.
    t.box.setRowSelected (2, true);
    t.box.setRowSelected (8, true);
    t.box.getListBox().getViewport()->setViewPosition (0, 100);
    const auto scrolled = t.box.getListBox().getViewport()->getViewPositionY();
    t.log.clear();

    juce::StringArray renamed;

    for (auto& name : t.box.getNames())
        renamed.add (name.toUpperCase());

    t.box.renameItems (renamed);
    // Any notification the rename posts has time to arrive before the empty-log check.
    shardex::test::pumpMessages (20);

    EXPECT_EQ (t.box.getNames(), renamed);
    EXPECT_TRUE (t.log.isEmpty()) << t.log.joinIntoString (", ");
    EXPECT_EQ (t.box.getListBox().getNumSelectedRows(), 2);
    EXPECT_TRUE (t.box.getListBox().isRowSelected (2) && t.box.getListBox().isRowSelected (8));
    EXPECT_EQ (t.box.getListBox().getViewport()->getViewPositionY(), scrolled);
    EXPECT_GT (scrolled, 0);
    EXPECT_EQ (t.rowButton (8).getButtonText(), renamed[8]) << "the row shows its new name";
    EXPECT_TRUE (t.rowButton (8).getToggleState());
}
