#include "controls/PluginMultiToggleControl.h"
#include "controls/PluginToggleControl.h"
#include "unit/support/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using shardex::test::ControlRig;
using shardex::test::GestureLog;
using shardex::test::mouseEventAt;
using shardex::test::pumpMessagesUntil;

namespace
{
using shardex::test::leftButton;

/** Sixteen step switches (all on at first), 160 by 20 pixels: ten pixels a cell. */
struct SwitchRow
{
    explicit SwitchRow (ControlRig& r) : rig (r), row (*r.processor, parameters (r)) { row.setBounds (0, 0, 160, 20); }

    static juce::Array<juce::RangedAudioParameter*> parameters (ControlRig& rig)
    {
        juce::Array<juce::RangedAudioParameter*> list;

        for (int i = 0; i < 16; ++i)
            list.add (&rig.parameter (id (i)));

        return list;
    }

    static juce::String id (int i) { return "stepSequencer0StepActive" + juce::String (i) + "L"; }
    bool isOn (int i) const { return rig.getReal (id (i)) >= 0.5f; }

    /** The states of cells 0 to 7 as "1" and "0". */
    juce::String states() const
    {
        juce::String s;

        for (int i = 0; i < 8; ++i)
            s << (isOn (i) ? "1" : "0");

        return s;
    }

    juce::Point<float> at (int cell) const { return { (float) row.getCell (cell)->getBounds().getCentreX(), 10.0f }; }

    void press (juce::Point<float> p, juce::ModifierKeys mods = leftButton) { down = p; row.mouseDown (mouseEventAt (row, p, mods, p)); }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = leftButton) { row.mouseDrag (mouseEventAt (row, p, mods, down)); }
    void release (juce::Point<float> p) { row.mouseUp (mouseEventAt (row, p, {}, down)); }

    ControlRig& rig;
    qz::PluginMultiToggleControl row;
    juce::Point<float> down;
};
}

TEST (ToggleControl, TooltipFollowsTheStateAndEachClickIsOneUndoableGesture)
{
    ControlRig rig;
    const juce::String id ("bitCrusherActive");
    qz::PluginToggleControl toggle (*rig.processor, *rig.processor->getParameterTree().getParameter (id), "Bitcrush", "Switch the bit-crusher on", "Switch the bit-crusher off");
    toggle.setBounds (0, 0, 120, 24);
    auto& button = toggle.getButton();
    juce::Component& pressed = button;  // as the mouse reaches it
    EXPECT_EQ (button.getBounds(), toggle.getLocalBounds());

    // Set-up: the switch shows the parameter (on by default) and the tooltip of that state.
    ASSERT_TRUE (button.getToggleState());
    EXPECT_EQ (button.getTooltip(), "Switch the bit-crusher off");

    // A press fires at once: one gesture, and the tooltip under the mouse is already the new one.
    GestureLog log (*rig.processor);
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    pressed.mouseDown (mouseEventAt (button, centre, leftButton, centre));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (rig.getReal (id), 0.0f);
    EXPECT_EQ (log.joined(), "begin " + id + ", value " + id + ", end " + id);
    EXPECT_EQ (button.getTooltip(), "Switch the bit-crusher on");
    pressed.mouseUp (mouseEventAt (button, centre, {}, centre));
    EXPECT_EQ (log.events.size(), 3) << "the release writes nothing";
    rig.flushToTree();

    // A right press is left to the parents.
    log.clear();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    pressed.mouseDown (mouseEventAt (button, centre, right, centre));
    pressed.mouseUp (mouseEventAt (button, centre, {}, centre));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();

    // A second click is a second transaction.
    pressed.mouseDown (mouseEventAt (button, centre, leftButton, centre));
    pressed.mouseUp (mouseEventAt (button, centre, {}, centre));
    EXPECT_EQ (rig.getReal (id), 1.0f);
    rig.flushToTree();

    // Host to control, from another thread: through the timer only, the tooltip following.
    log.clear();
    std::thread host ([&] { rig.setReal (id, 0.0f); });
    host.join();
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! button.getToggleState(); }));
    EXPECT_EQ (button.getTooltip(), "Switch the bit-crusher on");
    EXPECT_EQ (log.joined(), "value " + id) << "showing a value writes nothing back";

    // Undo: each click was a transaction of its own.
    rig.setReal (id, 1.0f);
    rig.flushToTree();
    rig.undo().undo();
    EXPECT_EQ (rig.getReal (id), 0.0f);
    EXPECT_FALSE (button.getToggleState());
    rig.undo().undo();
    EXPECT_EQ (rig.getReal (id), 1.0f);
    EXPECT_TRUE (button.getToggleState());
}

TEST (MultiToggle, AStrokeTakesTheOppositeOfTheFirstCellAcrossEveryCellItCrosses)
{
    ControlRig rig;
    SwitchRow steps (rig);
    rig.setReal (SwitchRow::id (4), 0.0f);
    ASSERT_EQ (steps.states(), "11110111");

    // From cell 2 (on) over four cells to cell 6: all five off, cell 4 staying off.
    GestureLog log (*rig.processor);
    steps.press (steps.at (2));
    EXPECT_EQ (steps.row.getDraggedIndex(), 2);
    EXPECT_EQ (steps.states(), "11010111");
    steps.drag (steps.at (6));
    EXPECT_EQ (steps.states(), "11000001");

    // Back over painted cells: they keep the stroke's state.
    steps.drag (steps.at (3));
    steps.release (steps.at (3));
    EXPECT_EQ (steps.states(), "11000001");
    EXPECT_EQ (steps.row.getDraggedIndex(), -1);
    rig.flushToTree();

    // One gesture per cell that changed (cell 4 was already off).
    juce::StringArray expected;
    for (int i : { 2, 3, 5, 6 })
        expected.addArray ({ "begin " + SwitchRow::id (i), "value " + SwitchRow::id (i), "end " + SwitchRow::id (i) });
    EXPECT_EQ (log.events, expected);

    // A stroke from an off cell switches on.
    steps.press (steps.at (5));
    steps.drag (steps.at (7));
    steps.release (steps.at (7));
    EXPECT_EQ (steps.states(), "11000111");
    rig.flushToTree();

    // Undo takes the stroke back (the tree records the values of the last write's transaction).
    rig.undo().undo();
    EXPECT_EQ (steps.states(), "11000001");
    EXPECT_FALSE (steps.row.getCell (6)->getToggleState());
}

TEST (MultiToggle, PopupClicksDisabledCellsAndHiddenCellsAreLeftAlone)
{
    ControlRig rig;
    SwitchRow steps (rig);
    GestureLog log (*rig.processor);

    // A right press (and its drag) changes nothing, nor does ctrl+alt+command.
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    steps.press (steps.at (1), right);
    EXPECT_EQ (steps.row.getDraggedIndex(), 1) << "kept for the parents' menu";
    steps.drag (steps.at (5), right);
    steps.release (steps.at (5));
    const auto allThree = leftButton.withFlags (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier
                                          | juce::ModifierKeys::commandModifier);
    steps.press (steps.at (1), allThree);
    steps.drag (steps.at (5), leftButton);
    steps.release (steps.at (5));
    EXPECT_EQ (steps.states(), "11111111");
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();

    // A disabled cell keeps its state inside a stroke; a disabled row takes no stroke.
    steps.row.getCell (3)->setEnabled (false);
    steps.press (steps.at (2));
    steps.drag (steps.at (4));
    steps.release (steps.at (4));
    EXPECT_EQ (steps.states(), "11010111");
    steps.row.setEnabled (false);
    steps.press (steps.at (6));
    steps.release (steps.at (6));
    EXPECT_EQ (steps.states(), "11010111");
    steps.row.setEnabled (true);

    // Hidden trailing cells are not laid out: the visible ones share the width, and a stroke
    // past the end stops at the last visible cell.
    for (int i = 6; i < 16; ++i)
        steps.row.getCell (i)->setVisible (false);
    steps.row.resized();
    EXPECT_EQ (steps.row.getColumnWidths(), juce::Array<int> ({ 26, 26, 26, 26, 26, 25 }));
    EXPECT_EQ (steps.row.getCell (5)->getRight(), 160);
    steps.press (steps.at (5));
    steps.drag ({ 400.0f, 10.0f });
    steps.release ({ 400.0f, 10.0f });
    EXPECT_EQ (steps.states(), "11010011");
    for (int i = 6; i < 16; ++i)
        EXPECT_TRUE (steps.isOn (i)) << "hidden cell " << i;

    // The hover follows the laid-out cells.
    steps.row.mouseMove (mouseEventAt (steps.row, steps.at (2)));
    EXPECT_EQ (steps.row.getHoveredIndex(), 2);
    steps.row.mouseExit (mouseEventAt (steps.row, steps.at (2)));
    EXPECT_EQ (steps.row.getHoveredIndex(), -1);

    // Nothing visible: no cell is pressed.
    steps.row.getCell (0)->setVisible (false);
    steps.row.resized();
    log.clear();
    steps.press ({ 5.0f, 10.0f });
    EXPECT_EQ (steps.row.getDraggedIndex(), -1);
    steps.drag ({ 50.0f, 10.0f });
    steps.release ({ 50.0f, 10.0f });
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();
}
