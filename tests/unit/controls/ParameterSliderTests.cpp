/*
 * Checks AudioProcessorParameterSlider on its own, with no window. It covers value-to-text and
 * text-to-value conversion with and without text functions, texts of real parameters through a
 * QzSliderAttachment, which thumb a mouse position picks on two- and three-value sliders, inverted
 * mapping, and clicks that must leave the value alone. Each test builds its own NoTextBox slider
 * and sets its range and suffix before calling the method under test with events made by
 * mouseEventAt.
 */
#include "controls/AudioProcessorParameterSlider.h"
#include "controls/QzSliderAttachment.h"
#include "unit/support/ControlTestSupport.h"

#include <gtest/gtest.h>

using corvel::AudioProcessorParameterSlider;
using shardex::test::mouseEventAt;

namespace
{
// One row of the formatting table: decimal places, input value and the expected text with its
// suffix.
struct TextCase
{
    int decimals;
    double value;
    const char* text;
};
}

TEST (ParameterSlider, ValueTextsWithoutAFunction)
{
    AudioProcessorParameterSlider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (-100.0, 100.0);
    slider.setTextValueSuffix (" dB");

    // No decimals: halves go to the even neighbour.
    for (const auto& c : { TextCase { 2, 2.5, "2.50 dB" }, TextCase { 1, -0.25, "-0.2 dB" }, TextCase { 0, 2.5, "2 dB" },
                           TextCase { 0, 3.5, "4 dB" }, TextCase { 0, -2.5, "-2 dB" }, TextCase { 3, 1.0, "1.000 dB" } })
    {
        // Decimals are set per case before formatting; -0.25 at one decimal gives "-0.2", so
        // halves round to even there too.
        slider.setNumDecimalPlacesToDisplay (c.decimals);
        EXPECT_EQ (slider.getTextFromValue (c.value), c.text) << c.value << " with " << c.decimals;
    }
}

TEST (ParameterSlider, ValueParsingWithoutAFunction)
{
    AudioProcessorParameterSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setTextValueSuffix (" dB");

    // Parsing skips leading spaces and plus signs, reads the number up to its first other
    // character and ignores the rest; text that starts with no number, even empty text, gives 0.
    const std::pair<const char*, double> cases[] = {
        { "  +2.5 dB", 2.5 }, { "+ + 3", 3.0 }, { "-4.25 dB", -4.25 }, { "7", 7.0 },
        { "1,5 dB", 1.0 },    // the comma stops the number
        { "12 Hz", 12.0 },    // another unit than the suffix is ignored after the number
        { "loud", 0.0 }, { "", 0.0 }
    };

    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ (slider.getValueFromText (text), value) << text;
}

TEST (ParameterSlider, TextFunctionsComeFirstAndTheSuffixIsAlwaysHandled)
{
    AudioProcessorParameterSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setTextValueSuffix (" %");
    juce::String seenText;
    // The suffix is appended after the function's text, so 3.0 becomes "v3" then "v3 %".
    slider.textFromValueFunction = [] (double v) { return "v" + juce::String (v); };
    slider.valueFromTextFunction = [&seenText] (const juce::String& t) { seenText = t; return 42.0; };

    EXPECT_EQ (slider.getTextFromValue (3.0), "v3 %");
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("  +12 %"), 42.0);
    // Surrounding spaces and the suffix are stripped before the function sees the text, but the
    // plus sign is kept.
    EXPECT_EQ (seenText, "+12");
}

TEST (ParameterSlider, TextsOfRealParametersThroughTheirAttachment)
{
    shardex::test::ControlRig rig;

    struct Case
    {
        const char* id;
        float value;
        const char* text;
        // This is the value parsed back from the text; it differs from the input where the text
        // rounds: 42.24 becomes "42.2 %" and then 42.2, and 12.4 becomes "12 ms" and then 12.
        float readBack;
    };

    // Each parameter's own text function, then its unit label as the suffix; the text reads
    // back through the parameter's own parser.
    for (const auto& c : { Case { "bitCrusherDryWet", 42.24f, "42.2 %", 42.2f }, Case { "env0Attack", 12.4f, "12 ms", 12.0f },
                           Case { "InputFilterRes", 0.5f, "0.50", 0.5f }, Case { "lfo0Waveform", 2.0f, "tri", 2.0f },
                           Case { "InputFilterFreq", 440.0f, "440 Hz", 440.0f } })
    {
        auto& parameter = rig.parameter (c.id);
        AudioProcessorParameterSlider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        // The parameter's label becomes the suffix, so "%", "ms" and "Hz" in the expected texts
        // come from it.
        slider.setTextValueSuffix (parameter.getLabel());
        corvel::QzSliderAttachment attachment (rig.processor->getParameterTree(), parameter, slider);

        const auto text = slider.getTextFromValue (c.value);
        EXPECT_EQ (text, c.text) << c.id;
        // The tolerance absorbs the float-to-double step of the table's values.
        EXPECT_NEAR (slider.getValueFromText (text), c.readBack, 1e-3) << c.id;
    }
}

TEST (ParameterSlider, ThumbUnderTheMouse)
{
    for (auto style : { juce::Slider::TwoValueHorizontal, juce::Slider::TwoValueVertical })
    {
        AudioProcessorParameterSlider slider (style, juce::Slider::NoTextBox);
        slider.setBounds (0, 0, 200, 200);
        slider.setRange (0.0, 10.0);
        slider.setMinAndMaxValues (3.0, 3.0, juce::dontSendNotification);

        // Places the event at the value's position along the slider's axis and at the middle (100)
        // of the other axis.
        const auto at = [&slider, style] (double value)
        {
            const auto p = slider.getPositionOfValue (value);
            return mouseEventAt (slider, style == juce::Slider::TwoValueHorizontal ? juce::Point<float> (p, 100.0f)
                                                                                 : juce::Point<float> (100.0f, p));
        };

        // Thumbs on one spot: the maximum wins.
        EXPECT_EQ (slider.getThumbUnderMouse (at (3.0)), 2);

        // With the minimum at 3 and the maximum at 8, the split is at 5.5: 5.4 picks thumb 1, 5.6
        // picks thumb 2, and points past either end pick the nearer thumb.
        slider.setMaxValue (8.0, juce::dontSendNotification);
        EXPECT_EQ (slider.getThumbUnderMouse (at (2.0)), 1);
        EXPECT_EQ (slider.getThumbUnderMouse (at (5.4)), 1);
        EXPECT_EQ (slider.getThumbUnderMouse (at (5.6)), 2);
        EXPECT_EQ (slider.getThumbUnderMouse (at (9.0)), 2);
    }

    AudioProcessorParameterSlider three (juce::Slider::ThreeValueHorizontal, juce::Slider::NoTextBox);
    three.setBounds (0, 0, 200, 20);
    three.setRange (0.0, 10.0);
    three.setMinAndMaxValues (2.0, 8.0, juce::dontSendNotification);
    three.setValue (5.0, juce::dontSendNotification);
    const auto atValue = [&three] (double v) { return mouseEventAt (three, { three.getPositionOfValue (v), 10.0f }); };
    // The middle value (5) is thumb 0, so 5.2 picks it; 1 is nearest the minimum at 2, and 9 is
    // nearest the maximum at 8.
    EXPECT_EQ (three.getThumbUnderMouse (atValue (1.0)), 1);
    EXPECT_EQ (three.getThumbUnderMouse (atValue (5.2)), 0);
    EXPECT_EQ (three.getThumbUnderMouse (atValue (9.0)), 2);

    AudioProcessorParameterSlider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setBounds (0, 0, 50, 50);
    // A rotary knob has a single thumb, index 0 wherever the mouse is.
    EXPECT_EQ (knob.getThumbUnderMouse (mouseEventAt (knob, { 10.0f, 10.0f })), 0);
}

TEST (ParameterSlider, InvertedMappingReversesBothWays)
{
    AudioProcessorParameterSlider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setRange (0.0, 10.0);
    slider.inverted = true;
    // Normally 2 on 0 to 10 is proportion 0.2; inverted it is 0.8, and the reverse mapping undoes
    // this.
    EXPECT_DOUBLE_EQ (slider.valueToProportionOfLength (2.0), 0.8);
    EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (0.8), 2.0);
}

TEST (ParameterSlider, PopupClicksLeaveTheValueToTheParents)
{
    AudioProcessorParameterSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 200, 20);
    slider.setRange (0.0, 10.0);
    slider.setValue (5.0, juce::dontSendNotification);
    // A double-click return value and snapping to the mouse mean any press that reached the slider
    // would move the value, which makes the checks below meaningful.
    slider.setDoubleClickReturnValue (true, 1.0);
    slider.setSliderSnapsToMousePosition (true);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto ctrlLeft = left.withFlags (juce::ModifierKeys::ctrlModifier);
    // far is at 180 of 200 pixels on a 0 to 10 range, so a left drag there must exceed 8.
    const juce::Point<float> down (100.0f, 10.0f), far (180.0f, 10.0f);

    // A left drag moves the value: the events do reach the slider.
    slider.mouseDown (mouseEventAt (slider, down, left, down));
    slider.mouseDrag (mouseEventAt (slider, far, left, down));
    slider.mouseUp (mouseEventAt (slider, far, {}, down));
    ASSERT_GT (slider.getValue(), 8.0);
    slider.setValue (5.0, juce::dontSendNotification);

    // Right and ctrl-left each run a full press, drag, release and double-click, and the value
    // must stay at 5.
    for (auto mods : { right, ctrlLeft })
    {
        slider.mouseDown (mouseEventAt (slider, far, mods, far));
        slider.mouseDrag (mouseEventAt (slider, down.translated (-80.0f, 0.0f), mods, far));
        slider.mouseUp (mouseEventAt (slider, down, {}, far));
        slider.mouseDoubleClick (mouseEventAt (slider, far, mods, far, 2));
        EXPECT_DOUBLE_EQ (slider.getValue(), 5.0) << mods.getRawFlags();
    }

    // A double-click: its first click, then the second press.
    slider.mouseDown (mouseEventAt (slider, far, left, far));
    slider.mouseUp (mouseEventAt (slider, far, {}, far));
    slider.mouseDoubleClick (mouseEventAt (slider, far, left, far, 2));
    // Only the left double-click after a plain left click resets the value to 1.0.
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.0);
}
