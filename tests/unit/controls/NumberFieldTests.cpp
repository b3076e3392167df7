#include "controls/PluginTextControl.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/Restyle.h"

#include <gtest/gtest.h>

using corvel::NumberSliderLookAndFeel;
using shardex::test::ControlRig;
using shardex::test::GestureLog;
using shardex::test::mouseEventAt;

namespace
{
const juce::String steps ("stepSequencer0NumSteps");
using shardex::test::leftButton;

NumberSliderLookAndFeel::SliderLabelComp* findNumber (qz::PluginTextControl& field)
{
    for (auto* child : field.getSliderControl().getSlider().getChildren())
        if (auto* label = dynamic_cast<NumberSliderLookAndFeel::SliderLabelComp*> (child))
            return label;

    return nullptr;
}

/** The most opaque pixel the label draws, on a transparent image. */
juce::Colour strongestPixel (juce::Label& label)
{
    juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    {
        juce::Graphics g (image);
        label.getLookAndFeel().drawLabel (g, label);
    }

    juce::Colour strongest = juce::Colours::transparentBlack;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                strongest = image.getPixelAt (x, y);

    return strongest;
}

using Bounds = juce::Rectangle<int>;
}

TEST (NumberField, ArrowBesideTheNumberOnEitherSide)
{
    ControlRig rig;
    qz::PluginTextControl field (*rig.processor, rig.parameter (steps));
    qz::PluginTextControl plain (*rig.processor, rig.parameter (steps), false);
    auto& number = field.getSliderControl();

    struct Case
    {
        const char* name;
        int width, height;
        bool arrowOnLeft;
        Bounds arrow, slider;
    };

    // Inside a pixel's margin: the arrow square is 1.5 times the inner height (at most the
    // inner width) less 5 % on each side.
    const Case cases[] = {
        { "arrow on the right", 100, 30, false, { 59, 3, 38, 24 }, { 1, 1, 56, 28 } },
        { "arrow on the left", 100, 30, true, { 3, 3, 38, 24 }, { 43, 1, 56, 28 } },
        { "narrower than the arrow", 40, 30, false, { 2, 2, 36, 26 }, { 1, 1, 0, 28 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        shardex::test::restyle (field, [&] (corvel::ControlStyle& s) { s.arrowOnLeft = c.arrowOnLeft; });
        field.setSize (c.width, c.height);
        field.resized();
        EXPECT_EQ (field.getArrowButton()->getBounds(), c.arrow);
        EXPECT_EQ (number.getBounds(), c.slider);
    }

    // The number fills the slider, drawn in the mono font at the slider's height.
    auto* label = findNumber (field);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), number.getSlider().getLocalBounds());
    EXPECT_EQ (label->getJustificationType(), juce::Justification::bottomRight);

    // Without an arrow the number takes the whole inside.
    plain.setSize (100, 30);
    EXPECT_EQ (plain.getArrowButton(), nullptr);
    EXPECT_EQ (plain.getSliderControl().getBounds(), Bounds (1, 1, 98, 28));
}

TEST (NumberField, DigitsDragTheValueAndDisabledIsHalfAlpha)
{
    ControlRig rig;
    rig.setReal (steps, 8.0f);
    qz::PluginTextControl field (*rig.processor, rig.parameter (steps));
    field.setSize (100, 30);
    field.setTooltip ("Number of steps");
    auto* number = findNumber (field);
    ASSERT_NE (number, nullptr);
    EXPECT_EQ (number->getTooltip(), "Number of steps");
    EXPECT_EQ (field.getArrowButton()->getTooltip(), "Number of steps");
    EXPECT_EQ (field.getTooltip(), "");

    // A vertical drag on the digits is the slider's drag: one gesture, value up.
    GestureLog log (*rig.processor);
    const juce::Point<float> start (20.0f, 20.0f);
    number->mouseDown (mouseEventAt (*number, start, leftButton, start));
    number->mouseDrag (mouseEventAt (*number, start.translated (0.0f, -60.0f), leftButton, start));
    number->mouseUp (mouseEventAt (*number, start.translated (0.0f, -60.0f), {}, start));
    EXPECT_GT (rig.getReal (steps), 8.0f);
    EXPECT_EQ (log.events[0], "begin " + steps);
    EXPECT_EQ (log.events.strings.getLast(), "end " + steps);
    EXPECT_FALSE (number->isBeingEdited());

    // A right click is left to the parents: no gesture (a click opening the editor needs a
    // window: gui.xvfb).
    log.clear();
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    number->mouseDown (mouseEventAt (*number, start, right, start));
    number->mouseUp (mouseEventAt (*number, start, right, start));
    EXPECT_FALSE (number->isBeingEdited());
    EXPECT_TRUE (log.events.isEmpty()) << log.joined();

    // The number draws the value in the text colour; disabled at half its alpha. A colour set
    // on the slider makes JUCE build its text box anew: the number is looked up again.
    field.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);
    ASSERT_NE (findNumber (field), nullptr);
    EXPECT_EQ (strongestPixel (*findNumber (field)), juce::Colours::red);
    field.setEnabled (false);
    ASSERT_NE (findNumber (field), nullptr);
    const auto disabled = strongestPixel (*findNumber (field));
    EXPECT_TRUE (shardex::test::nearColour (disabled.withAlpha ((juce::uint8) 255), juce::Colours::red, 3));
    EXPECT_EQ (disabled.getAlpha(), 128);
}

TEST (NumberField, OpensNoCallOutOnTheDesktopWithoutADisplay)
{
    if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "a display is present: gui.xvfb checks the call-out";

    ControlRig rig;
    qz::PluginTextControl field (*rig.processor, rig.parameter (steps));
    field.setSize (100, 30);
    field.getArrowButton()->triggerClick();
    shardex::test::pumpMessages (50);
    EXPECT_EQ (field.getCallOutBox(), nullptr);
    field.openPopupSlider();
    EXPECT_EQ (field.getCallOutBox(), nullptr);
}

TEST (NumberField, AClickSoonAfterADragLeavesTheDraggedValue)
{
    // JUCE counts a press soon after another and near it as a double-click, which puts the
    // value back to its default; not when the first press became a drag.
    struct Case
    {
        const char* name;
        float firstPressMoves;
        bool backToDefault;
    };

    const Case cases[] = { { "a click, then a double-click", 0.0f, true }, { "a drag, then a quick click", 60.0f, false } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ControlRig rig;
        rig.setReal (steps, 8.0f);
        qz::PluginTextControl field (*rig.processor, rig.parameter (steps));
        field.setSize (100, 30);
        auto* number = findNumber (field);
        ASSERT_NE (number, nullptr);
        number->setEditable (false, false);  // a click's text editor needs a window (gui.xvfb)

        const juce::Point<float> start (20.0f, 20.0f), end = start.translated (0.0f, -c.firstPressMoves);
        number->mouseDown (mouseEventAt (*number, start, leftButton, start));

        if (c.firstPressMoves > 0.0f)
            number->mouseDrag (mouseEventAt (*number, end, leftButton, start));

        number->mouseUp (mouseEventAt (*number, end, {}, start));
        const auto afterFirstPress = rig.getReal (steps);

        number->mouseDown (mouseEventAt (*number, start, leftButton, start, 2));
        number->mouseDoubleClick (mouseEventAt (*number, start, leftButton, start, 2));
        number->mouseUp (mouseEventAt (*number, start, {}, start, 2));

        const auto& parameter = rig.parameter (steps);
        const auto defaultValue = parameter.convertFrom0to1 (parameter.getDefaultValue());
        ASSERT_NE (afterFirstPress, defaultValue);
        EXPECT_EQ (rig.getReal (steps), c.backToDefault ? defaultValue : afterFirstPress);
    }
}
