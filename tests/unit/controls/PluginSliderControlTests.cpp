/*
 * Tests qz::PluginSliderControl for three things: how it lays out its slider, caption and value
 * boxes for rotary, linear and two-value styles; which parameter gestures drags, default-resetting
 * clicks and right-clicks produce; and how the caption colour follows the frozen state of its
 * parameters. Each test builds its own ControlRig and builds the control from the rig's processor,
 * one or two parameters, a slider style and a caption. The control is sized, and restyled where
 * needed, before its child bounds are read. Gestures are read from a GestureLog on the processor.
 * Frozen-state changes reach the control as change messages, so those checks pump the message loop
 * before reading colours.
 */
#include "controls/PluginSliderControl.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/Restyle.h"

#include <gtest/gtest.h>

using shardex::test::ControlRig;
using shardex::test::GestureLog;
using shardex::test::mouseEventAt;
using Bounds = juce::Rectangle<int>;

namespace
{
// One layout row: the control's style, size and caption, whether the caption goes above, and the
// expected slider and label bounds; an empty label rectangle means the label is not checked.
struct LayoutCase
{
    juce::Slider::SliderStyle style;
    int width, height;
    const char* caption;
    bool labelAbove;
    Bounds slider, label;
};

// Counts the change messages a control broadcasts, so a test can tell how often and when it
// notified.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};
}

TEST (PluginSliderControl, LayoutOfRotaryAndLinearControls)
{
    ControlRig rig;
    using S = juce::Slider;

    // Rotary trace, 60 x 80: the label takes the bottom quarter, 80 / 4 = 20 at y 60; the square
    // side is min (60, 80) - 2 = 58, centred at x 1, y (80 - 58) / 2 = 11. At 100 x 50 the quarter
    // rounds down to 12 and the square is 48 at x 26. Linear strips are 45 / 10 = 4 and 200 / 10 =
    // 20 high. At 1 x 1, sizes end at zero, not below.
    const LayoutCase cases[] = {
        // A centred square with a pixel's margin, the caption over its bottom quarter.
        { S::RotaryVerticalDrag, 60, 80, "Drive", false, { 1, 11, 58, 58 }, { 0, 60, 60, 20 } },
        { S::RotaryHorizontalVerticalDrag, 100, 50, "Drive", false, { 26, 1, 48, 48 }, { 0, 38, 100, 12 } },
        { S::Rotary, 61, 61, "Drive", false, { 1, 1, 59, 59 }, { 0, 46, 61, 15 } },
        { S::RotaryHorizontalDrag, 1, 1, "Drive", false, { 1, 1, 0, 0 }, { 0, 1, 1, 0 } },
        // A strip of a tenth of the height, below or above.
        { S::LinearHorizontal, 200, 45, "Drive", false, { 0, 0, 200, 41 }, { 0, 41, 200, 4 } },
        { S::LinearHorizontal, 200, 45, "Drive", true, { 0, 4, 200, 41 }, { 0, 0, 200, 4 } },
        { S::LinearVertical, 40, 200, "Drive", false, { 0, 0, 40, 180 }, { 0, 180, 40, 20 } },
        // No caption: the slider takes everything, whatever the style.
        { S::RotaryVerticalDrag, 60, 80, "", false, { 0, 0, 60, 80 }, {} },
        { S::LinearHorizontal, 200, 45, "", true, { 0, 0, 200, 45 }, {} },
    };

    // A fresh control for each case, so no style or size from the previous row carries over.
    for (const auto& c : cases)
    {
        qz::PluginSliderControl control (*rig.processor, rig.parameter ("bitCrusherDrive"), c.style, c.caption);
        // The caption position is set before sizing, so the layout below sees it.
        shardex::test::restyle (control, [&] (corvel::ControlStyle& s) { s.captionAbove = c.labelAbove; });
        control.setSize (c.width, c.height);
        // Called directly as well, so the bounds checked come from a layout run after this case's
        // restyle.
        control.resized();

        EXPECT_EQ (control.getSlider().getBounds(), c.slider) << c.width << " x " << c.height << " style " << (int) c.style;

        // Rows with no caption leave the label unchecked; only the slider taking the whole area
        // matters there.
        if (! c.label.isEmpty())
        {
            EXPECT_EQ (control.getLabel().getBounds(), c.label) << c.width << " x " << c.height;
        }

        // Expected for every style and size in the table.
        EXPECT_TRUE (control.isOpaque());
    }
}

// Checks that the two value boxes sit along the bottom of the slider, overlapping its lower edge.
TEST (PluginSliderControl, TwoValueBoxesOverlapTheSlidersLowerEdge)
{
    ControlRig rig;

    // The second box's expected x is width - 110: 110 at 220 wide and 111 at 221, so it stays
    // against the right edge while both boxes stay 110 wide.
    for (auto [width, secondX] : { std::pair (220, 110), std::pair (221, 111) })
    {
        qz::PluginSliderControl control (*rig.processor, { &rig.parameter ("InputFilterFreq"), &rig.parameter ("OutputFilterFreq") },
                                         juce::Slider::TwoValueHorizontal, "Band");
        control.setSize (width, 60);
        // The slider takes the top half of the 60-pixel height; the boxes start at y 26, four
        // pixels inside it.
        EXPECT_EQ (control.getSlider().getBounds(), Bounds (0, 0, width, 30));
        EXPECT_EQ (control.getValueTextBox (0)->getBounds(), Bounds (0, 26, 110, 21));
        EXPECT_EQ (control.getValueTextBox (1)->getBounds(), Bounds (secondX, 26, 110, 21));
        EXPECT_EQ (control.getValueTextBox (1)->getJustificationType(), juce::Justification::topRight);
    }
}

// Checks the gestures and values that drags, default-resetting clicks and right-clicks produce.
TEST (PluginSliderControl, DragsDefaultsAndPopupClicks)
{
    ControlRig rig;
    // Starts below the default, so both an upward drag and a return to the default show as a
    // change.
    rig.setReal ("bitCrusherDryWet", 40.0f);
    qz::PluginSliderControl control (*rig.processor, rig.parameter ("bitCrusherDryWet"), juce::Slider::RotaryVerticalDrag, "Mix");
    control.setSize (60, 60);
    auto& knob = control.getSlider();
    GestureLog log (*rig.processor);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // In slider coordinates: at 60 x 60 the rotary square is 58 wide, so 29 is its middle, and
    // 'above' lies 25 pixels higher.
    const juce::Point<float> centre (29.0f, 29.0f), above (29.0f, 4.0f);

    // A drag: one gesture around its values.
    knob.mouseDown (mouseEventAt (knob, centre, left, centre));
    // A vertical-drag rotary rises as the mouse moves up.
    knob.mouseDrag (mouseEventAt (knob, centre.translated (0.0f, -12.0f), left, centre));
    knob.mouseDrag (mouseEventAt (knob, above, left, centre));
    knob.mouseUp (mouseEventAt (knob, above, {}, centre));
    ASSERT_GE (log.events.size(), 3);
    EXPECT_EQ (log.events[0], "begin bitCrusherDryWet");
    EXPECT_EQ (log.events.strings.getLast(), "end bitCrusherDryWet");
    // The first and last index of "begin" agree only when the whole drag opened a single gesture.
    EXPECT_EQ (log.events.joinIntoString (",").indexOf ("begin"), log.events.joinIntoString (",").lastIndexOf ("begin"));
    EXPECT_GT (rig.getReal ("bitCrusherDryWet"), 40.0f);

    // Double-click and Alt-click return to the default, each in a gesture.
    for (auto clickWith : { 0, 1 })
    {
        rig.setReal ("bitCrusherDryWet", 40.0f);
        log.clear();

        if (clickWith == 0)
        {
            // The double-click's first click, then its second press.
            knob.mouseDown (mouseEventAt (knob, centre, left, centre));
            knob.mouseUp (mouseEventAt (knob, centre, {}, centre));
            // Clears the first click's events, so only the double-click's own gesture is compared.
            log.clear();
            knob.mouseDoubleClick (mouseEventAt (knob, centre, left, centre, 2));
        }
        else
        {
            knob.mouseDown (mouseEventAt (knob, centre, left.withFlags (juce::ModifierKeys::altModifier), centre));
            knob.mouseUp (mouseEventAt (knob, centre, juce::ModifierKeys::altModifier, centre));
        }

        // The default this test expects for bitCrusherDryWet.
        EXPECT_FLOAT_EQ (rig.getReal ("bitCrusherDryWet"), 100.0f) << clickWith;
        EXPECT_EQ (log.joined(), "begin bitCrusherDryWet, value bitCrusherDryWet, end bitCrusherDryWet");
    }

    // A popup click changes nothing.
    rig.setReal ("bitCrusherDryWet", 40.0f);
    log.clear();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // A right button press and drag must leave the value alone and open no gesture.
    knob.mouseDown (mouseEventAt (knob, centre, right, centre));
    knob.mouseDrag (mouseEventAt (knob, above, right, centre));
    knob.mouseUp (mouseEventAt (knob, above, {}, centre));
    EXPECT_FLOAT_EQ (rig.getReal ("bitCrusherDryWet"), 40.0f);
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();
}

// Checks that the caption colour follows the frozen state of the control's parameters, including a
// state set before the control was built.
TEST (PluginSliderControl, CaptionShowsTheFrozenStateAlsoOfParametersFrozenBeforeItWasBuilt)
{
    ControlRig rig;
    auto& frozen = *rig.processor->getFrozenParams();
    // Frozen before either control exists, so the range control must pick the state up while it is
    // being built.
    frozen.setFrozen ("InputFilterFreq", true);

    qz::PluginSliderControl range (*rig.processor, { &rig.parameter ("InputFilterFreq"), &rig.parameter ("OutputFilterFreq") },
                                   juce::Slider::TwoValueHorizontal, "Band");
    qz::PluginSliderControl knob (*rig.processor, rig.parameter ("OutputFilterFreq"), juce::Slider::RotaryVerticalDrag, "Freq");
    // Read while nothing of the knob is frozen: this is the look's caption colour, which the knob
    // must return to.
    const auto lookText = knob.getLabel().findColour (juce::Label::textColourId);
    const juce::Colour grey (0xff808080);
    // Set after construction: the expected colour is the control's current thumb colour, not the
    // one it had when built.
    range.setColour (juce::Slider::thumbColourId, juce::Colours::orange);
    knob.setColour (juce::Slider::trackColourId, juce::Colours::cyan);

    // Built while one of its two is frozen: the caption shows it from the start (the thumb
    // colour of a linear control), in the colour the control has now.
    EXPECT_TRUE (range.isFrozen());
    EXPECT_EQ (range.getLabel().findColour (juce::Label::textColourId), juce::Colours::orange);

    ChangeCounter rangeChanges, knobChanges;
    range.addChangeListener (&rangeChanges);
    knob.addChangeListener (&knobChanges);

    // A parameter neither control uses: neither may broadcast.
    frozen.setFrozen ("bitCrusherDrive", true);
    shardex::test::pumpMessages (50);
    EXPECT_EQ (rangeChanges.changes + knobChanges.changes, 0);

    // All frozen: grey; one of two: the thumb colour again; none: the look's, as built (a
    // knob's track colour is never its caption's).
    struct Step { const char* id; bool frozen; juce::Colour range, knob; };
    // Trace: freezing Output makes the range fully frozen and the knob frozen, so both are grey.
    // Thawing Input leaves the range one of two, so orange, while the knob stays grey. Thawing
    // Output leaves both with lookText.
    const Step steps[] = {
        { "OutputFilterFreq", true, grey, grey },
        { "InputFilterFreq", false, juce::Colours::orange, grey },
        { "OutputFilterFreq", false, lookText, lookText },
    };

    for (auto& step : steps)
    {
        const auto before = rangeChanges.changes;
        frozen.setFrozen (step.id, step.frozen);
        // Waits on the range alone, since it changes at every step and the knob does not.
        EXPECT_TRUE (shardex::test::pumpMessagesUntil ([&] { return rangeChanges.changes > before; })) << step.id;
        EXPECT_EQ (range.getLabel().findColour (juce::Label::textColourId), step.range) << step.id << " " << step.frozen;
        EXPECT_EQ (knob.getLabel().findColour (juce::Label::textColourId), step.knob) << step.id << " " << step.frozen;
    }

    shardex::test::pumpMessages (20);
    // Three range changes, one per step, and two knob changes, because the middle step does not
    // touch the knob's parameter; the extra pumping shows nothing more arrives.
    EXPECT_EQ (rangeChanges.changes, 3);
    EXPECT_EQ (knobChanges.changes, 2);

    // The counters are declared after the controls and so are destroyed first; removing them stops
    // the controls from keeping pointers to listeners that no longer exist.
    range.removeChangeListener (&rangeChanges);
    knob.removeChangeListener (&knobChanges);
    frozen.clearAll();
}
