/*
 * Exercises the drop side of modulatable controls: a knob bound to the output stage's wet level,
 * and a row of four harmonic gain bars. Each test calls the drop-target callbacks directly, in
 * enter, move, drop and exit order, with a drag whose source is named by a string. It then reads
 * back the hover state, the cursor of the handle component, snapshot pixels and the connections
 * the rig saves. A drop is also checked to be an undo step of its own, apart from an earlier knob
 * gesture.
 */
#include "controls/DragHandCursor.h"
#include "controls/ModulatableMultiSliderControl.h"
#include "controls/ModulatableSliderControl.h"
#include "lookandfeel/ColourIds.h"
#include "unit/support/ControlTestSupport.h"

#include <gtest/gtest.h>

using shardex::test::ControlRig;
using shardex::test::dragOf;
using shardex::test::mouseEventAt;

namespace
{
// Knob of 60 by 60 pixels with a red accent, so that isAccent can pick bracket pixels out from the
// background.
struct KnobRig : ControlRig
{
    KnobRig()
    {
        knob.setBounds (0, 0, 60, 60);
        knob.setColour (corvel::colourIds::accent, juce::Colours::red);
    }

    // As a member, the knob is built after the ControlRig base, so processor already exists when
    // it is passed in.
    qz::ModulatableSliderControl knob { *processor, processor->getModulationMatrix(),
                                        processor->getOutputStage().getParameters().wetLevel, juce::Slider::RotaryVerticalDrag, "Wet" };
    // Plain component passed as the drag's source; the tests read its mouse cursor to see what the
    // target set on it.
    juce::Component handle;
};

struct HarmonicsRig : ControlRig
{
    HarmonicsRig()
    {
        row.setBounds (0, 0, 200, 100);
        row.setColour (corvel::colourIds::accent, juce::Colour (0xff808080));
    }

    // Takes the harmonics at indices 0 to 3, so bar i is harmonic i: a drop on bar 2 connects
    // freqProcessorHarmonic2.
    static juce::Array<qz::ExtendedParamWithIDModulatable*> harmonics (ShardexProcessor& p)
    {
        auto& freq = p.getFreqProcessor();
        const auto gains = freq.getParameters().harmonics;
        return { &gains[0].get(), &gains[1].get(), &gains[2].get(), &gains[3].get() };
    }

    // Built after the base for the same reason as the knob, since it needs the processor and its
    // matrix.
    qz::ModulatableMultiSliderControl row { *processor, processor->getModulationMatrix(), harmonics (*processor) };
    juce::Component handle;
};

// Renders a fresh snapshot of the whole component on each call, so every read reflects the current
// hover state.
juce::Colour pixel (juce::Component& c, int x, int y)
{
    return c.createComponentSnapshot (c.getLocalBounds()).getPixelAt (x, y);
}

/** The red accent, give or take the gradient's last step. */
bool isAccent (juce::Colour c)
{
    // Red must exceed 240 while green and blue stay under 16, so neither the background nor a
    // dimmed accent passes.
    return c.getRed() > 240 && c.getGreen() < 16 && c.getBlue() < 16;
}
}

TEST (ModulationDrop, KnobAcceptsOnlySourcesTheMatrixKnows)
{
    KnobRig rig;
    EXPECT_TRUE (rig.knob.isInterestedInDragSource (dragOf ("LfoProcessor0", { 30, 30 })));
    EXPECT_TRUE (rig.knob.isInterestedInDragSource (dragOf ("MacroProcessor2", { 30, 30 })));

    // Names are matched exactly: a different case ("lfoprocessor0"), an index the matrix does not
    // know, an unrelated name and an empty name are all refused.
    for (auto other : { "", "bitCrusher", "lfoprocessor0", "LfoProcessor9" })
        EXPECT_FALSE (rig.knob.isInterestedInDragSource (dragOf (other, { 30, 30 }))) << other;
}

TEST (ModulationDrop, KnobShowsCornerBracketsAndTheCopyingCursorWhileASourceHovers)
{
    KnobRig rig;
    // Top-edge midpoint, taken before any hover, is the reference that must stay unchanged while
    // the brackets show.
    const auto background = pixel (rig.knob, 30, 0);
    const auto drag = dragOf ("LfoProcessor0", { 30, 30 }, &rig.handle);
    // Held as a real drag handle holds it: the hand it shows is this one.
    const juce::SharedResourcePointer<corvel::DragHandCursor> dragHand;

    rig.knob.itemDragEnter (drag);
    EXPECT_TRUE (rig.knob.isDragHovering());
    EXPECT_EQ (rig.handle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CopyingCursor));
    // Both corners of the 60 by 60 knob are checked: (5, 0) on the top edge near the left, and
    // (59, 54) on the right edge near the bottom.
    EXPECT_TRUE (isAccent (pixel (rig.knob, 5, 0)));    // near the corners
    EXPECT_TRUE (isAccent (pixel (rig.knob, 59, 54)));
    EXPECT_EQ (pixel (rig.knob, 30, 0), background);    // mid-edge stays clear

    rig.knob.itemDragExit (drag);
    EXPECT_FALSE (rig.knob.isDragHovering());
    EXPECT_EQ (rig.handle.getMouseCursor(), dragHand->get());
    EXPECT_FALSE (isAccent (pixel (rig.knob, 5, 0)));
}

TEST (ModulationDrop, KnobDropConnectsInItsOwnUndoTransaction)
{
    KnobRig rig;
    auto& knob = rig.knob.getSlider();
    const auto wetBefore = rig.getReal ("wet");

    // A knob drag, then a drop: one undo removes the connection and leaves the knob.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // A press at the centre dragged 20 pixels up changes wet; flushToTree then closes that gesture
    // before the drop.
    const juce::Point<float> centre (29.0f, 29.0f), above (29.0f, 9.0f);
    knob.mouseDown (mouseEventAt (knob, centre, left, centre));
    knob.mouseDrag (mouseEventAt (knob, above, left, centre));
    knob.mouseUp (mouseEventAt (knob, above, {}, centre));
    rig.flushToTree();
    const auto wetAfterDrag = rig.getReal ("wet");
    // Asserted so that the two undo steps below can be told apart by value.
    ASSERT_NE (wetAfterDrag, wetBefore);

    rig.knob.itemDragEnter (dragOf ("LfoProcessor0", { 30, 30 }, &rig.handle));
    rig.knob.itemDropped (dragOf ("LfoProcessor0", { 30, 30 }, &rig.handle));
    EXPECT_FALSE (rig.knob.isDragHovering());
    // The drop ends the hover and saves one connection, from the source to the knob's parameter
    // id.
    EXPECT_EQ (rig.savedConnections(), juce::StringArray ("LfoProcessor0>wet 1.0 0.0"));

    // The same source again adds nothing.
    rig.knob.itemDropped (dragOf ("LfoProcessor0", { 30, 30 }));
    EXPECT_EQ (rig.savedConnections().size(), 1);

    // The first undo removes only the connection and keeps the dragged value; the second undo
    // restores the value from before the drag.
    rig.undo().undo();
    EXPECT_TRUE (rig.savedConnections().isEmpty());
    EXPECT_FLOAT_EQ (rig.getReal ("wet"), wetAfterDrag);
    rig.undo().undo();
    EXPECT_FLOAT_EQ (rig.getReal ("wet"), wetBefore);
}

TEST (ModulationDrop, RowHighlightsTheBarUnderTheDragAndConnectsIt)
{
    HarmonicsRig rig;
    // Every drag sits at mid-height (y 50), so only x decides the bar.
    const auto drag = [&rig] (int x) { return dragOf ("EnvProcessor0", { x, 50 }, &rig.handle); };

    EXPECT_FALSE (rig.row.isInterestedInDragSource (dragOf ("stepSequencer", { 10, 10 })));
    ASSERT_TRUE (rig.row.isInterestedInDragSource (drag (120)));

    rig.row.itemDragEnter (drag (120));
    // x 120 lands on bar 2; moving to x 60 retargets bar 1.
    EXPECT_EQ (rig.row.getDragTargetSlider(), rig.row.getSlider (2));
    EXPECT_EQ (rig.handle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CopyingCursor));
    rig.row.itemDragMove (drag (60));
    EXPECT_EQ (rig.row.getDragTargetSlider(), rig.row.getSlider (1));

    // The outline sits a pixel inside the bar, in the accent brightened by 0.4.
    const auto bar = rig.row.getSlider (1)->getBounds();
    // The outline is one pixel inside the bar: x + 1 and y + 1 carry it, while the bar's own left
    // edge does not.
    EXPECT_EQ (pixel (rig.row, bar.getX() + 1, 50), juce::Colour (0xffa4a4a4));
    EXPECT_EQ (pixel (rig.row, bar.getCentreX(), bar.getY() + 1), juce::Colour (0xffa4a4a4));
    EXPECT_NE (pixel (rig.row, bar.getX(), 50), juce::Colour (0xffa4a4a4));

    // The target comes from the drop's own x (120, bar 2), not from the last hovered bar (bar 1).
    rig.row.itemDropped (drag (120));
    EXPECT_EQ (rig.row.getDragTargetSlider(), nullptr);
    EXPECT_EQ (rig.savedConnections(), juce::StringArray ("EnvProcessor0>freqProcessorHarmonic2 1.0 0.0"));

    // Held as a real drag handle holds it: the hand it shows is this one.
    const juce::SharedResourcePointer<corvel::DragHandCursor> dragHand;
    // Entering and leaving without a drop clears the target and the hover, and gives the handle
    // back the drag hand.
    rig.row.itemDragEnter (drag (10));
    rig.row.itemDragExit (drag (10));
    EXPECT_EQ (rig.row.getDragTargetSlider(), nullptr);
    EXPECT_FALSE (rig.row.isDragHovering());
    EXPECT_EQ (rig.handle.getMouseCursor(), dragHand->get());

    // One undo is enough to take the dropped connection away.
    rig.undo().undo();
    EXPECT_TRUE (rig.savedConnections().isEmpty());
}

TEST (ModulationDrop, RowDropPastTheEndGoesToTheLastLaidOutBar)
{
    HarmonicsRig rig;
    // Bar 3 is hidden and the row laid out again, so x 195 lies past every visible bar.
    rig.row.getSlider (3)->setVisible (false);
    rig.row.resized();

    rig.row.itemDragEnter (dragOf ("LfoProcessor1", { 195, 50 }));
    EXPECT_EQ (rig.row.getDragTargetSlider(), rig.row.getSlider (2));
    rig.row.itemDropped (dragOf ("LfoProcessor1", { 195, 50 }));
    EXPECT_EQ (rig.savedConnections(), juce::StringArray ("LfoProcessor1>freqProcessorHarmonic2 1.0 0.0"));
}
