#include "controls/PluginMultiSliderControl.h"
#include "unit/support/ControlTestSupport.h"

#include <gtest/gtest.h>

using shardex::test::ControlRig;
using shardex::test::GestureLog;
using shardex::test::mouseEventAt;

namespace
{
using shardex::test::leftButton;

/** Sixteen step levels (0 to 100 %, the first defaulting to 100), 200 by 100 pixels. */
struct StepRow
{
    explicit StepRow (ControlRig& r) : rig (r), row (*r.processor, parameters (r))
    {
        row.setBounds (0, 0, 200, 100);
    }

    static juce::Array<juce::RangedAudioParameter*> parameters (ControlRig& rig)
    {
        juce::Array<juce::RangedAudioParameter*> list;

        for (int i = 0; i < 16; ++i)
            list.add (&rig.parameter (id (i)));

        return list;
    }

    static juce::String id (int i) { return "stepSequencer0StepGain" + juce::String (i) + "L"; }
    float level (int i) const { return rig.getReal (id (i)); }

    /** x in the middle of a bar, y for a level of 0 to 100. */
    juce::Point<float> at (int bar, float levelPercent) const
    {
        return { (float) row.getSlider (bar)->getBounds().getCentreX(), 100.0f - levelPercent };
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods = leftButton) { down = p; row.mouseDown (mouseEventAt (row, p, mods, p)); }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = leftButton) { row.mouseDrag (mouseEventAt (row, p, mods, down)); }
    void release (juce::Point<float> p) { row.mouseUp (mouseEventAt (row, p, {}, down)); }

    ControlRig& rig;
    qz::PluginMultiSliderControl row;
    juce::Point<float> down;
};
}

TEST (MultiSlider, ColumnsSpreadLeftOverPixelsOverTheLeadingBars)
{
    ControlRig rig;
    StepRow steps (rig);
    auto& row = steps.row;

    // 185 / 16 = 11 with 9 pixels left: bars 0 to 8 get 12, bars 9 to 15 get 11.
    juce::Array<int> expected;
    for (int i = 0; i < 16; ++i)
        expected.add (i < 9 ? 12 : 11);
    EXPECT_EQ (row.getColumnWidths(), expected);
    EXPECT_EQ (row.getSlider (15)->getRight(), 200);
    EXPECT_EQ (row.getSlider (9)->getX(), 9 * 13);

    // Hiding the trailing bars lays out the others over the whole width.
    for (int i = 5; i < 16; ++i)
        row.getSlider (i)->setVisible (false);
    row.resized();
    EXPECT_EQ (row.getColumnWidths(), juce::Array<int> ({ 40, 39, 39, 39, 39 }));
    EXPECT_EQ (row.getSlider (4)->getRight(), 200);

    // Past the right end: the last laid-out bar, never a hidden one.
    EXPECT_EQ (row.getIndexAtX (0.0f), 0);
    EXPECT_EQ (row.getIndexAtX (41.0f), 0);
    EXPECT_EQ (row.getIndexAtX (41.5f), 1);
    EXPECT_EQ (row.getIndexAtX (199.0f), 4);
    EXPECT_EQ (row.getIndexAtX (500.0f), 4);

    // Nothing visible: nothing laid out, and the mouse is ignored.
    row.getSlider (0)->setVisible (false);
    row.resized();
    EXPECT_TRUE (row.getColumnWidths().isEmpty());
    EXPECT_EQ (row.getIndexAtX (10.0f), -1);
    GestureLog log (*rig.processor);
    steps.press ({ 10.0f, 50.0f });
    steps.drag ({ 150.0f, 20.0f });
    steps.release ({ 150.0f, 20.0f });
    EXPECT_TRUE (log.events.isEmpty());
}

TEST (MultiSlider, PaintingDragFillsJumpedBarsAlongALine)
{
    ControlRig rig;
    StepRow steps (rig);
    GestureLog log (*rig.processor);

    steps.press (steps.at (2, 20.0f));
    EXPECT_EQ (steps.row.getDraggedIndex(), 2);
    steps.drag (steps.at (6, 60.0f));
    EXPECT_EQ (steps.row.getDraggedIndex(), 6);
    steps.release (steps.at (6, 60.0f));
    EXPECT_EQ (steps.row.getDraggedIndex(), -1);

    const float expected[] = { 100.0f, 0.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 0.0f };
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (steps.level (i), expected[i], 0.01f) << "bar " << i;

    // The pressed bar and the bar under the mouse each carry the stroke's gestures; the bars
    // jumped over are short gestures of their own; every value falls inside a gesture.
    const juce::String s2 = StepRow::id (2), s3 = StepRow::id (3), s4 = StepRow::id (4), s5 = StepRow::id (5), s6 = StepRow::id (6);
    EXPECT_EQ (log.joined(), "begin " + s2 + ", value " + s2 + ", end " + s2 + ", begin " + s6 + ", begin " + s3 + ", value " + s3
                                 + ", end " + s3 + ", begin " + s4 + ", value " + s4 + ", end " + s4 + ", begin " + s5 + ", value "
                                 + s5 + ", end " + s5 + ", value " + s6 + ", end " + s6);
}

TEST (MultiSlider, ShiftAltAndPopupClicks)
{
    ControlRig rig;
    StepRow steps (rig);
    const auto shift = leftButton.withFlags (juce::ModifierKeys::shiftModifier);
    const auto alt = leftButton.withFlags (juce::ModifierKeys::altModifier);

    // Shift keeps the bar the drag started on.
    steps.press (steps.at (3, 10.0f));
    steps.drag (steps.at (7, 70.0f), shift);
    steps.release (steps.at (7, 70.0f));
    EXPECT_NEAR (steps.level (3), 70.0f, 0.01f);
    EXPECT_FLOAT_EQ (steps.level (7), 0.0f);

    // Alt sets the real default (100 % for the first step, whose range is not 0..1).
    rig.setReal (StepRow::id (0), 30.0f);
    rig.setReal (StepRow::id (1), 30.0f);
    steps.press (steps.at (0, 50.0f), alt);
    steps.drag (steps.at (1, 50.0f), alt);
    steps.release (steps.at (1, 50.0f));
    EXPECT_FLOAT_EQ (steps.level (0), 100.0f);
    EXPECT_FLOAT_EQ (steps.level (1), 0.0f);

    // A popup click records the bar until release and changes nothing.
    GestureLog log (*rig.processor);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    steps.press (steps.at (5, 90.0f), right);
    EXPECT_EQ (steps.row.getDraggedIndex(), 5);
    steps.drag (steps.at (9, 90.0f), right);
    EXPECT_EQ (steps.row.getDraggedIndex(), 5);
    steps.release (steps.at (9, 90.0f));
    EXPECT_EQ (steps.row.getDraggedIndex(), -1);
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();
}

TEST (MultiSlider, HiddenAndDisabledBarsAreNeverTouched)
{
    ControlRig rig;
    StepRow steps (rig);

    for (int i = 8; i < 16; ++i)
        steps.row.getSlider (i)->setVisible (false);
    steps.row.resized();

    // A drag past the right end paints the last laid-out bar only.
    steps.press (steps.at (6, 40.0f));
    steps.drag ({ 400.0f, 20.0f });
    steps.release ({ 400.0f, 20.0f });
    EXPECT_NEAR (steps.level (7), 80.0f, 0.01f);
    for (int i = 8; i < 16; ++i)
        EXPECT_FLOAT_EQ (steps.level (i), 0.0f) << "hidden bar " << i;

    // A disabled bar ignores the press; a press on a disabled row leaves no bar pressed, and
    // the drag that follows (after the row was enabled again) does nothing.
    GestureLog log (*rig.processor);
    steps.row.getSlider (2)->setEnabled (false);
    steps.press (steps.at (2, 90.0f));
    steps.release (steps.at (2, 90.0f));
    EXPECT_FLOAT_EQ (steps.level (2), 0.0f);
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();

    steps.row.setEnabled (false);
    log.clear();
    steps.press (steps.at (4, 90.0f));
    steps.row.setEnabled (true);
    steps.drag (steps.at (5, 90.0f));
    steps.release (steps.at (5, 90.0f));
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();
    EXPECT_FLOAT_EQ (steps.level (4), 0.0f);
    EXPECT_FLOAT_EQ (steps.level (5), 0.0f);
}

TEST (MultiSlider, HoverAndWheelFollowTheBarUnderTheMouse)
{
    ControlRig rig;
    StepRow steps (rig);
    auto& row = steps.row;

    row.mouseMove (mouseEventAt (row, steps.at (4, 50.0f)));
    EXPECT_EQ (row.getHoveredIndex(), 4);
    row.mouseExit (mouseEventAt (row, steps.at (4, 50.0f)));
    EXPECT_EQ (row.getHoveredIndex(), -1);

    GestureLog log (*rig.processor);
    juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
    row.mouseWheelMove (mouseEventAt (row, steps.at (3, 50.0f)), wheel);
    EXPECT_GT (steps.level (3), 0.0f);
    EXPECT_FLOAT_EQ (steps.level (2), 0.0f);
    EXPECT_EQ (log.joined(), "begin " + StepRow::id (3) + ", value " + StepRow::id (3) + ", end " + StepRow::id (3));

    row.setEnabled (false);
    log.clear();
    row.mouseWheelMove (mouseEventAt (row, steps.at (5, 50.0f)), wheel);
    EXPECT_TRUE (log.events.isEmpty());
}

TEST (MultiSlider, EachBarStrokeIsItsOwnUndoStep)
{
    ControlRig rig;
    StepRow steps (rig);

    steps.press (steps.at (1, 40.0f));
    steps.release (steps.at (1, 40.0f));
    rig.flushToTree();
    steps.press (steps.at (1, 70.0f));
    steps.release (steps.at (1, 70.0f));
    rig.flushToTree();

    rig.undo().undo();
    EXPECT_NEAR (steps.level (1), 40.0f, 0.01f);
    EXPECT_NEAR (steps.row.getSlider (1)->getValue(), 40.0, 0.01);
    rig.undo().undo();
    EXPECT_FLOAT_EQ (steps.level (1), 0.0f);
}
