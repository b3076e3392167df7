/*
 * Checks the flat look's slider geometry and drawing: the thumb radius, the split between track
 * and text box for each style and box position, and the linear track's fill for each ValueFill
 * mode. It also covers the thumb and knob pixels, how the value text forwards mouse input to a
 * rotary knob, and the text box's font and colours. Most tests draw straight into a transparent
 * image and compare single pixels with the two colours declared at the top. The drag test moves
 * one knob through its text and an identical knob directly, then compares their values.
 */
#include "unit/support/ControlTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/Restyle.h"

#include "lookandfeel/CorvelFlatLookAndFeel.h"

#include <gtest/gtest.h>

using corvel::CorvelFlatLookAndFeel;
using shardex::test::argbAt;
using shardex::test::drawOn;
using shardex::test::transparent;
using shardex::test::mouseEventAt;

namespace
{
// The track and accent colours from the flat table, compared with drawn pixels throughout.
const juce::uint32 trackArgb = 0xff1a1a1a, accentArgb = 0xff94b3d4;

}

TEST (FlatSliders, ThumbRadiusIsAlwaysOdd)
{
    CorvelFlatLookAndFeel look;
    struct Case { juce::Slider::SliderStyle style; int width, height, radius; };
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, 100, 20, 5 },  // round (min (20, 4)) = 4, made odd
        { juce::Slider::LinearVertical, 20, 100, 3 },    // round (min (2, 10)) = 2, made odd
        { juce::Slider::RotaryVerticalDrag, 50, 60, 11 },
        { juce::Slider::TwoValueHorizontal, 200, 40, 9 },
        { juce::Slider::LinearHorizontal, 0, 0, 1 },
    };

    // The zero-size case shows the radius never falls below 1: min (0, 0) is 0, made odd.
    for (auto& c : cases)
    {
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setSize (c.width, c.height);
        EXPECT_EQ (look.getSliderThumbRadius (slider), c.radius) << c.width << " x " << c.height;
    }
}

TEST (FlatSliders, LayoutOfSliderAndTextBox)
{
    CorvelFlatLookAndFeel look;
    using R = juce::Rectangle<int>;
    struct Case { juce::Slider::SliderStyle style; juce::Slider::TextEntryBoxPosition box; int width, height; R slider, text; };
    const Case cases[] = {
        // A knob shows its value in its middle.
        { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow, 50, 60, { 0, 0, 50, 60 }, { 5, 22, 40, 15 } },
        // The track loses the text box's strip, then the thumb radius (9) at both ends.
        { juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow, 200, 40, { 9, 0, 182, 20 }, { 65, 20, 70, 20 } },
        // A left or right text box sits in the top corner, above the track.
        { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 200, 40, { 9, 20, 182, 20 }, { 130, 0, 70, 20 } },
        { juce::Slider::LinearVertical, juce::Slider::TextBoxAbove, 40, 200, { 0, 35, 40, 160 }, { 0, 0, 40, 30 } },
        { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox, 200, 40, { 9, 0, 182, 20 }, {} },
        { juce::Slider::LinearBar, juce::Slider::TextBoxLeft, 100, 20, { 1, 1, 98, 18 }, { 0, 0, 100, 20 } },
    };

    // In the horizontal cases the track is 200 - 2 x 9 = 182 wide; a box below is centred at (200
    // - 70) / 2 = 65, one on the right starts at 200 - 70 = 130. The knob's box is centred too:
    // (60 - 15) / 2 = 22.5, giving 22.
    for (auto& c : cases)
    {
        juce::Slider slider (c.style, c.box);
        slider.setSize (c.width, c.height);
        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.slider) << c.style << " " << c.box;
        EXPECT_EQ (layout.textBoxBounds, c.text) << c.style << " " << c.box;
    }
}

TEST (FlatSliders, HorizontalTrackSplitsAtTheThumbByItsValueFill)
{
    CorvelFlatLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (100, 20);
    slider.setRange (0.0, 1.0);
    // Sets 0.5 as the default value in a 0 to 1 range, which the fromDefault cases expect at x =
    // 50.
    slider.setDoubleClickReturnValue (true, 0.5);

    // One pixel high on row 9 (the half height 9.5 lowered onto a pixel centre).
    auto trackAt = [&] (float thumb)
    {
        return drawOn (100, 20, transparent, [&] (juce::Graphics& g)
                       { look.drawLinearSliderBackground (g, 0, 0, 100, 20, thumb, 0.0f, 0.0f, slider.getSliderStyle(), slider); });
    };

    using Fill = corvel::ControlStyle::ValueFill;
    struct Case { Fill fill; float thumb; juce::uint32 left, middleLeft, middleRight, right; };
    const Case cases[] = {
        { Fill::fromStart, 60.0f, accentArgb, accentArgb, accentArgb, trackArgb },
        { Fill::fromEnd, 60.0f, trackArgb, trackArgb, trackArgb, accentArgb },
        { Fill::none, 60.0f, trackArgb, trackArgb, trackArgb, trackArgb },
        { Fill::fromDefault, 30.0f, trackArgb, accentArgb, trackArgb, trackArgb },  // from the thumb up to the middle
        { Fill::fromDefault, 70.0f, trackArgb, trackArgb, accentArgb, trackArgb },  // from the middle up to the thumb
        { Fill::fromDefault, 50.0f, trackArgb, trackArgb, trackArgb, trackArgb },
    };

    // When the thumb sits on the default, fromDefault fills nothing.
    for (auto& c : cases)
    {
        shardex::test::restyle (slider, [&] (corvel::ControlStyle& s) { s.valueFill = c.fill; });

        auto image = trackAt (c.thumb);
        // Columns 10, 45, 55 and 90 sample the left end, either side of the middle, and the right
        // end.
        EXPECT_EQ (argbAt (image, 10, 9), c.left) << (int) c.fill << " " << c.thumb;
        EXPECT_EQ (argbAt (image, 45, 9), c.middleLeft) << (int) c.fill << " " << c.thumb;
        EXPECT_EQ (argbAt (image, 55, 9), c.middleRight) << (int) c.fill << " " << c.thumb;
        EXPECT_EQ (argbAt (image, 90, 9), c.right) << (int) c.fill << " " << c.thumb;
        EXPECT_EQ (argbAt (image, 50, 8), 0u) << "one pixel high";
        EXPECT_EQ (argbAt (image, 50, 10), 0u) << "one pixel high";
    }

    slider.setEnabled (false);
    // A disabled track is drawn at half alpha.
    EXPECT_EQ (trackAt (30.0f).getPixelAt (10, 9).getAlpha(), 128);
}

TEST (FlatSliders, ThumbIsARimAroundAnAccentDiscThatGrowsUnderTheMouse)
{
    CorvelFlatLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (100, 20);

    auto thumb = [&] (bool enabled)
    {
        slider.setEnabled (enabled);
        return drawOn (100, 20, transparent, [&] (juce::Graphics& g)
                       { look.drawLinearSliderThumb (g, 0, 0, 100, 20, 50.0f, 0.0f, 0.0f, slider.getSliderStyle(), slider); });
    };

    // Radius 5 around (50, 9.5): the accent disc reaches 2.75 from the centre, the rim 4.15.
    auto image = thumb (true);
    EXPECT_EQ (argbAt (image, 50, 9), accentArgb);
    // Pixel 46 is 4 from the centre: past the disc's 2.75 but inside the rim's 4.15.
    EXPECT_EQ (argbAt (image, 46, 9), 0xff333333u);
    EXPECT_EQ (argbAt (image, 50, 1), 0u);

    auto disabled = thumb (false);
    const auto halfAccent = juce::Colour (0xff333333).overlaidWith (juce::Colour (accentArgb).withAlpha ((juce::uint8) 128));
    // nearColour allows small differences from blending at half alpha.
    EXPECT_TRUE (shardex::test::nearColour (disabled.getPixelAt (50, 9), halfAccent)) << "the accent at half alpha over the rim";
    EXPECT_EQ (argbAt (disabled, 46, 9), 0xff333333u) << "the rim as the table holds it";
}

TEST (FlatSliders, KnobIsARingWithAValueArcAndARidingThumb)
{
    CorvelFlatLookAndFeel look;
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setSize (100, 100);

    // Half way from 7 to 5 o'clock: the arc covers the left side, the thumb sits at the top.
    const float start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
    // Half way between 1.2π and 2.8π is 2π, which puts the thumb at the top.
    auto image = drawOn (100, 100, transparent, [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, start, end, knob); });

    // S = 99, R = 44.55, T = 2.574; the ring's middle is 43.3 from the centre.
    EXPECT_EQ (argbAt (image, 7, 50), accentArgb) << "arc on the left";
    EXPECT_EQ (argbAt (image, 93, 50), trackArgb) << "ring on the right";
    EXPECT_EQ (argbAt (image, 50, 7), accentArgb) << "thumb centre at the top";
    // The ring is hollow, so the centre stays empty.
    EXPECT_EQ (argbAt (image, 50, 50), 0u);
    EXPECT_EQ (argbAt (image, 50, 96), 0u) << "the gap at the bottom";
}

TEST (FlatSliders, DraggingAKnobByItsValueTurnsItAsDraggingTheKnobDoes)
{
    // An absolute rotary knob takes its angle from where the pointer is: the value text must
    // hand its events on in the knob's coordinates, not its own.
    CorvelFlatLookAndFeel look;
    // Two knobs set up the same way, one dragged through its value text and one directly.
    juce::Slider byText (juce::Slider::Rotary, juce::Slider::TextBoxBelow), byKnob (juce::Slider::Rotary, juce::Slider::TextBoxBelow);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    for (auto* knob : { &byText, &byKnob })
    {
        knob->setLookAndFeel (&look);
        knob->setBounds (0, 0, 100, 100);
        knob->setRange (0.0, 1.0);
        knob->setValue (0.5);
    }

    auto* text = dynamic_cast<CorvelFlatLookAndFeel::SliderLabelComp*> (byText.getChildComponent (0));
    ASSERT_NE (text, nullptr);
    // The text's bounds fix the offset that turns its coordinates into the knob's.
    ASSERT_EQ (text->getBounds(), juce::Rectangle<int> (10, 37, 80, 25));

    const juce::Point<float> from (5.0f, 5.0f), to (75.0f, 5.0f);  // in the text's coordinates
    text->mouseDown (mouseEventAt (*text, from, left, from));
    text->mouseDrag (mouseEventAt (*text, to, left, from));
    text->mouseUp (mouseEventAt (*text, to, {}, from));

    // The direct knob gets the same points shifted by the text's position, so both knobs see one
    // path in knob coordinates.
    const auto offset = text->getPosition().toFloat();
    byKnob.mouseDown (mouseEventAt (byKnob, from + offset, left, from + offset));
    byKnob.mouseDrag (mouseEventAt (byKnob, to + offset, left, from + offset));
    byKnob.mouseUp (mouseEventAt (byKnob, to + offset, {}, from + offset));

    EXPECT_NE (byKnob.getValue(), 0.5) << "the drag turned the knob";
    // Equal values show that the text forwarded its events in the knob's coordinates.
    EXPECT_DOUBLE_EQ (byText.getValue(), byKnob.getValue());
    EXPECT_FALSE (text->isBeingEdited()) << "a drag opens no editor";

    // The wheel over the text turns the knob too; over a linear slider's text nothing happens.
    juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
    const auto beforeWheel = byText.getValue();
    // A wheel step over the text must change the knob's value.
    text->mouseWheelMove (mouseEventAt (*text, to), wheel);
    EXPECT_NE (byText.getValue(), beforeWheel);

    juce::Slider linear (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    linear.setLookAndFeel (&look);
    linear.setBounds (0, 0, 200, 40);
    linear.setRange (0.0, 1.0);
    linear.setValue (0.5);
    auto* linearText = dynamic_cast<CorvelFlatLookAndFeel::SliderLabelComp*> (linear.getChildComponent (0));
    ASSERT_NE (linearText, nullptr);
    linearText->mouseDown (mouseEventAt (*linearText, from, left, from));
    linearText->mouseDrag (mouseEventAt (*linearText, to, left, from));
    linearText->mouseUp (mouseEventAt (*linearText, to, {}, from));
    linearText->mouseWheelMove (mouseEventAt (*linearText, to), wheel);
    // Neither a drag nor a wheel over a linear slider's text moves its value from 0.5.
    EXPECT_EQ (linear.getValue(), 0.5);

    // Clearing the look before it is destroyed keeps the sliders from pointing at a deleted look.
    for (auto* s : { &byText, &byKnob, &linear })
        s->setLookAndFeel (nullptr);
}

TEST (FlatSliders, ValueTextBoxIsMonoCentredAndTakesTheSlidersColours)
{
    CorvelFlatLookAndFeel look;
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::green);
    knob.setSize (50, 60);

    // The caller owns the returned label, hence the unique_ptr.
    std::unique_ptr<juce::Label> box (look.createSliderTextBox (knob));
    EXPECT_NE (dynamic_cast<CorvelFlatLookAndFeel::SliderLabelComp*> (box.get()), nullptr);
    EXPECT_EQ (box->getFont().getTypefaceName(), "Noto Mono");
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 60.0f);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (box->getBorderSize(), juce::BorderSize<int>());
    // The label's text and editor colours both take the slider's text-box text colour, and its
    // outline takes the slider's outline.
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::red);
    EXPECT_EQ (box->findColour (juce::TextEditor::textColourId), juce::Colours::red);
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colours::green);

    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::TextBoxLeft);
    bar.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::blue);
    std::unique_ptr<juce::Label> barBox (look.createSliderTextBox (bar));
    // A bar's text box is right-aligned rather than centred.
    EXPECT_EQ (barBox->getJustificationType(), juce::Justification::centredRight);
    // Its background stays transparent and takes the slider's background colour only while being
    // edited.
    EXPECT_EQ (barBox->findColour (juce::Label::backgroundColourId), transparent);
    EXPECT_EQ (barBox->findColour (juce::Label::backgroundWhenEditingColourId), juce::Colours::blue);
}
