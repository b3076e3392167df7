/*
 * Unit tests for how ShardexLookAndFeel sizes and paints sliders, rotary knobs, slider text boxes
 * and filled-path icon buttons. Each test renders one drawing call into an image and probes single
 * pixels, or compares layout rectangles. The thumb radius depends on the opened editor's width
 * when the slider sits inside that editor, and on the slider's own size otherwise. Track
 * thickness, ring widths and most probed coordinates are derived from that radius. Theme, enabled
 * state, hover and per-control style overrides then change the colours and shapes the tests
 * expect.
 */
#include "unit/support/BareProcessor.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/Restyle.h"

#include "controls/AnimatedFilledPathButton.h"
#include "controls/DraggableComponent.h"
#include "controls/PluginMultiSliderControl.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "modulation_ui/LfoControlsComponent.h"
#include "modulation_ui/ModConnectionComp.h"
#include "panels/ShardexOutputComponent.h"

#include <gtest/gtest.h>

using shardex::test::argbAt;
using shardex::test::drawOn;
using shardex::test::transparent;
using shardex::test::nearColour;
using Rect = juce::Rectangle<int>;

namespace
{


/** The product editor as the host opens it, at a width and the height of its aspect ratio. */
struct EditorRig
{
    // Height follows the editor's aspect ratio, rounded: 1000 gives 526 (526.3) and 1400 gives 737
    // (736.8).
    explicit EditorRig (int width)
    {
        editor->setSize (width, juce::roundToInt ((float) width / 1.9f));
    }

    // Detaches every component registered through add before the editor member is destroyed, which
    // happens after this body runs.
    ~EditorRig()
    {
        for (auto* c : added)
            editor->removeChildComponent (c);
    }

    // Shows the component on the editor and records it so the destructor can take it off again;
    // ownership stays with the caller.
    void add (juce::Component& c)
    {
        editor->addAndMakeVisible (c);
        added.add (&c);
    }

    // Declared before editor on purpose: members initialise in declaration order, and editor's
    // initialiser dereferences rig.processor.
    shardex::test::EditorControlRig rig;
    shardex::test::OpenEditor editor { *rig.processor };
    // Raw, non-owning pointers to the components handed to add.
    juce::Array<juce::Component*> added;
};

// Paints only the track of a linear slider into a w by h transparent image, with the thumb at
// pixel position pos inside area; min and max positions are passed as zero.
juce::Image drawTrack (ShardexLookAndFeel& look, juce::Slider& slider, int w, int h, float pos, Rect area)
{
    return drawOn (w, h, transparent, [&] (juce::Graphics& g)
                   { look.drawLinearSliderBackground (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), pos, 0, 0,
                                                      slider.getSliderStyle(), slider); });
}
}

// Inside the editor the radius comes from the editor width, whatever the slider's size; outside,
// it comes from the slider's own size.
TEST (ShardexSliders, ThumbRadiusFollowsTheEditorWidthInsideItAndTheSliderOutside)
{
    ShardexLookAndFeel look;
    struct Case { int editorWidth, linear, knob; };

    // Linear radius goes 2, 3, 4 and knob radius 3, 4, 4 as the editor widens from 1000 to 1400
    // pixels.
    for (auto c : { Case { 1000, 2, 3 }, Case { 1200, 3, 4 }, Case { 1400, 4, 4 } })
    {
        EditorRig rig (c.editorWidth);
        ASSERT_EQ (rig.editor->getWidth(), c.editorWidth);
        juce::Slider linear (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        // The sliders sit in a panel rather than directly on the editor, so the look has to find
        // the editor further up the parent chain.
        juce::Component panel;
        rig.add (panel);
        panel.addAndMakeVisible (linear);
        panel.addAndMakeVisible (knob);
        // The linear slider gets a 300 by 30 size, yet its expected radius still varies only with
        // the editor width.
        linear.setSize (300, 30);
        EXPECT_EQ (look.getSliderThumbRadius (linear), c.linear) << c.editorWidth;
        EXPECT_EQ (look.getSliderThumbRadius (knob), c.knob) << c.editorWidth;
    }

    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    horizontal.setSize (100, 20);
    vertical.setSize (20, 100);
    // Outside an editor, a 100 by 20 horizontal slider gives 5, while a 20 by 100 vertical one
    // gives 3.
    EXPECT_EQ (look.getSliderThumbRadius (horizontal), 5);
    EXPECT_EQ (look.getSliderThumbRadius (vertical), 3);
}

TEST (ShardexSliders, TrackIsWholePixelsAroundTheThumbRadiusAndThinnerInADragTile)
{
    ShardexLookAndFeel look;
    EditorRig rig (1400);
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setColour (juce::Slider::backgroundColourId, transparent);
    rig.add (slider);
    slider.setSize (200, 20);

    // Radius 4: thickness 3; the float track (2.5, 8, 195, 3) fills the pixels (2, 8, 196, 3).
    auto image = drawTrack (look, slider, 200, 20, 100.0f, { 4, 0, 192, 20 });
    // Probes the pixels just inside and just outside each end (columns 2 and 197 against 1 and
    // 198), the rows just above and below the three-row band 8 to 10, and one point in the middle.
    // Only fully opaque pixels count as filled.
    for (auto [x, y, filled] : { std::tuple (2, 8, true), std::tuple (1, 8, false), std::tuple (197, 10, true),
                                 std::tuple (198, 10, false), std::tuple (100, 7, false), std::tuple (100, 11, false),
                                 std::tuple (50, 9, true) })
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha() == 255, filled) << x << ", " << y;

    // Outside the editor a 100 x 20 slider has radius 5: thickness round (3.5) = 4 (the float
    // track 7.5 to 11.5 covers five pixel rows), and 3 in a tile.
    auto rowsOfTrack = [&] (juce::Slider& s)
    {
        // Any alpha above zero counts in this row tally, so the partly covered rows at the edges
        // of a half-pixel track are included.
        auto track = drawTrack (look, s, 100, 20, 10.0f, { 5, 0, 90, 20 });
        int rows = 0;
        for (int y = 0; y < 20; ++y)
            rows += track.getPixelAt (80, y).getAlpha() > 0 ? 1 : 0;
        return rows;
    };

    juce::Slider free (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    free.setLookAndFeel (&look);
    free.setColour (juce::Slider::backgroundColourId, transparent);
    free.setSize (100, 20);
    EXPECT_EQ (rowsOfTrack (free), 5);

    // This slider is measured inside a DraggableComponent tile, and the look is set on the tile
    // only, not on the slider.
    auto* tiled = new juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    corvel::DraggableComponent tile ("bitCrusher", tiled);
    tile.setLookAndFeel (&look);
    tiled->setSize (100, 20);
    tiled->setColour (juce::Slider::backgroundColourId, transparent);
    EXPECT_EQ (rowsOfTrack (*tiled), 3);
}

TEST (ShardexSliders, ValueGradientBrightensLessInTheLightThemeAndDisabledSlidersAreHalfAlpha)
{
    ShardexLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setColour (juce::Slider::backgroundColourId, transparent);
    slider.setSize (200, 20);

    // Theme 0 brightens the value gradient's far end by 0.15 and theme 1 by 0.075; the near end
    // stays the plain accent. Colours are compared within a tolerance of 2.
    for (int theme : { 0, 1 })
    {
        look.applyTheme (look, theme);
        const auto accent = look.findColour (corvel::colourIds::accent);
        auto image = drawTrack (look, slider, 200, 20, 150.0f, { 5, 0, 190, 20 });
        const float amount = theme == 0 ? 0.15f : 0.075f;
        // Column 149 sits just before the thumb at 150, so the probe reads the brightest part of
        // the gradient.
        EXPECT_TRUE (nearColour (image.getPixelAt (149, 9), accent.brighter (amount), 2)) << "far end, theme " << theme;
        EXPECT_TRUE (nearColour (image.getPixelAt (3, 9), accent, 2)) << "near end, theme " << theme;
    }

    // Back to theme 0 so that the disabled thumb check below can expect the 0.15 brightening.
    look.applyTheme (look, 0);
    slider.setEnabled (false);
    auto disabled = drawTrack (look, slider, 200, 20, 150.0f, { 5, 0, 190, 20 });
    // Both the value part (column 3) and the unfilled part (column 180) are drawn at alpha 128
    // when disabled.
    EXPECT_EQ (disabled.getPixelAt (3, 9).getAlpha(), 128);
    EXPECT_EQ (disabled.getPixelAt (180, 9).getAlpha(), 128);

    // The disabled thumb: the accent at half alpha over an opaque disc of the slider's background.
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::black);
    auto thumb = drawOn (200, 20, transparent, [&] (juce::Graphics& g)
                         { look.drawLinearSliderThumb (g, 5, 0, 190, 20, 100.0f, 0, 0, slider.getSliderStyle(), slider); });
    const auto expected = juce::Colours::black.overlaidWith (look.findColour (corvel::colourIds::accent).brighter (0.15f)
                                                                 .withAlpha ((juce::uint8) 128));
    EXPECT_TRUE (nearColour (thumb.getPixelAt (100, 9), expected, 2));
}

TEST (ShardexSliders, CentredTracksAndBarsGrowFromTheMiddle)
{
    ShardexLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setColour (juce::Slider::backgroundColourId, transparent);
    slider.setSize (110, 20);
    slider.setRange (0.0, 1.0);
    // The double-click return value acts as the default the fill grows from; 0.5 puts it at the
    // middle of the track.
    slider.setDoubleClickReturnValue (true, 0.5);
    shardex::test::restyle (slider, [] (corvel::ControlStyle& s) { s.valueFill = corvel::ControlStyle::ValueFill::fromDefault; });
    const auto track = look.findColour (corvel::colourIds::trackColour);

    // Area (5, 0, 100, 20), thickness 4: track from 3 to 107, its middle at 3 + 52 = 55.
    auto atMiddle = drawTrack (look, slider, 110, 20, 55.0f, { 5, 0, 100, 20 });
    // With the thumb at the middle, fill and default meet, so every probed column shows only the
    // track colour.
    for (int x : { 20, 54, 55, 90 })
        EXPECT_EQ (atMiddle.getPixelAt (x, 9), track) << x;

    // Thumb at 30: the fill spans from 30 to the middle at 55, so column 40 is filled while
    // columns 20 and 70 stay track.
    auto left = drawTrack (look, slider, 110, 20, 30.0f, { 5, 0, 100, 20 });
    EXPECT_EQ (left.getPixelAt (20, 9), track);
    EXPECT_NE (left.getPixelAt (40, 9), track);
    EXPECT_EQ (left.getPixelAt (70, 9), track);

    // A centred vertical bar shows one pixel line when its value sits in the middle.
    juce::Slider bar (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox);
    bar.setLookAndFeel (&look);
    shardex::test::restyle (bar, [] (corvel::ControlStyle& s) { s.valueFill = corvel::ControlStyle::ValueFill::fromDefault; });
    bar.setSize (10, 40);
    // The 40-pixel bar has its value at row 20, its middle, so only that row shows the accent and
    // the rows above and below it show the track.
    auto image = drawOn (10, 40, transparent, [&] (juce::Graphics& g) { look.drawLinearSlider (g, 0, 0, 10, 40, 20.0f, 0, 0, bar.getSliderStyle(), bar); });
    const auto accent = look.findColour (corvel::colourIds::accent);
    EXPECT_EQ (image.getPixelAt (5, 20), accent);
    EXPECT_EQ (image.getPixelAt (5, 19), track);
    EXPECT_EQ (image.getPixelAt (5, 21), track);
}

TEST (ShardexSliders, CentredVerticalTrackStartsAtItsDefaultMeasuredFromTheBottom)
{
    // A vertical value runs upwards: a default a quarter up the range starts the fill a quarter
    // up the track, not a quarter down.
    ShardexLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setColour (juce::Slider::backgroundColourId, transparent);
    slider.setSize (20, 100);
    slider.setRange (0.0, 1.0);
    // Default 0.25 of the range: measured from the bottom of the track (-1 to 101, 102 long), it
    // sits at 101 - 0.25 × 102 = 75.5, hence the thumb at 76 below.
    slider.setDoubleClickReturnValue (true, 0.25);
    shardex::test::restyle (slider, [] (corvel::ControlStyle& s) { s.valueFill = corvel::ControlStyle::ValueFill::fromDefault; });
    const auto track = look.findColour (corvel::colourIds::trackColour);

    // Thickness 2 (radius 3): track rows -1 to 101; a thumb at the default's height fills nothing.
    auto image = drawTrack (look, slider, 20, 100, 76.0f, { 0, 0, 20, 100 });
    for (int y : { 10, 50, 60, 90 })
        EXPECT_EQ (image.getPixelAt (9, y), track) << y;

    // Thumb at 40: the fill covers rows 40 to about 76, so row 60 is filled while row 90, below
    // the default, stays track.
    auto above = drawTrack (look, slider, 20, 100, 40.0f, { 0, 0, 20, 100 });
    EXPECT_NE (above.getPixelAt (9, 60), track) << "between the thumb and the default";
    EXPECT_EQ (above.getPixelAt (9, 90), track);
}

TEST (ShardexSliders, MultiSliderHighlightsTheDraggedOrHoveredBar)
{
    shardex::test::ControlRig rig;
    juce::Array<juce::RangedAudioParameter*> steps;
    // Sixteen step-gain parameters, one for each bar of the multi-slider row.
    for (int i = 0; i < 16; ++i)
        steps.add (&rig.parameter ("stepSequencer0StepGain" + juce::String (i) + "L"));

    // In both themes the highlighted bar's fill and background each differ from the others'
    // by at least 24 in some channel (the dark theme's near-white accent cannot get brighter).
    auto largestStep = [] (juce::Colour a, juce::Colour b)
    {
        // The largest absolute difference in any one of the red, green and blue channels; alpha is
        // ignored.
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    };

    for (int theme : { 0, 1 })
    {
        SCOPED_TRACE (theme == 0 ? "dark" : "light");
        ShardexLookAndFeel look;
        look.applyTheme (look, theme);
        qz::PluginMultiSliderControl row (*rig.processor, steps);
        row.setLookAndFeel (&look);
        row.setBounds (0, 0, 200, 100);
        const auto accent = look.findColour (corvel::colourIds::accent), track = look.findColour (corvel::colourIds::trackColour);

        // Draws one bar at value 50 of 100. Row 90 lies in the fill and row 10 in the background,
        // and the pair is returned in that order.
        auto barColours = [&] (int index)
        {
            auto& bar = *row.getSlider (index);
            auto image = drawOn (10, 100, transparent, [&] (juce::Graphics& g)
                                 { look.drawLinearSlider (g, 0, 0, 10, 100, 50.0f, 0, 0, juce::Slider::LinearBarVertical, bar); });
            return std::pair (image.getPixelAt (5, 90), image.getPixelAt (5, 10));
        };

        // Hovering the horizontal centre of bar 3 must make it the hovered index before its
        // colours are checked.
        const auto hoverAt = juce::Point<float> ((float) row.getSlider (3)->getBounds().getCentreX(), 50.0f);
        row.mouseMove (shardex::test::mouseEventAt (row, hoverAt));
        ASSERT_EQ (row.getHoveredIndex(), 3);

        const auto [fill, background] = barColours (3);
        EXPECT_GE (largestStep (fill, accent), 24) << fill.toDisplayString (true) << " on " << accent.toDisplayString (true);
        EXPECT_GE (largestStep (background, track), 24) << background.toDisplayString (true) << " on " << track.toDisplayString (true);
        // A bar that is not hovered keeps exactly the accent and track colours.
        EXPECT_EQ (barColours (4), std::pair (accent, track));

        row.setEnabled (false);
        EXPECT_EQ (barColours (3), barColours (4)) << "a disabled row highlights nothing";
        // Half alpha, the same 128 the disabled linear sliders use.
        EXPECT_EQ (barColours (3).first.getAlpha(), 128);
        // Clears the look from the row before both go out of scope at the end of this iteration.
        row.setLookAndFeel (nullptr);
    }
}

TEST (ShardexSliders, KnobIsARingWithAGradientArcAndAThumbOrAFilledDisc)
{
    ShardexLookAndFeel look;
    EditorRig rig (1000);  // knob thumb radius 3: ring thickness 2
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&look);
    knob.setColour (juce::Slider::backgroundColourId, transparent);
    rig.add (knob);
    knob.setBounds (0, 0, 50, 50);
    knob.setRange (0.0, 1.0);
    // The start and end angles are 1.25π and 2.75π. Position 0.5 lands at 2π, the top, so the
    // value arc runs from the lower left through the left side.
    const float start = juce::MathConstants<float>::pi * 1.25f, end = juce::MathConstants<float>::pi * 2.75f;
    const auto track = look.findColour (corvel::colourIds::trackColour), accent = look.findColour (corvel::colourIds::accent);

    auto draw = [&] (float position)
    { return drawOn (50, 50, transparent, [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, 50, 50, position, start, end, knob); }); };

    // Without an animator: outer radius 22.5, the ring 2 thick from 20.5 to 22.5 around (25, 25).
    auto half = draw (0.5f);
    // Column 46 is 21 pixels right of the centre, inside the 20.5 to 22.5 ring. Column 44 (19)
    // falls inside the ring's hole and column 48 (23) outside it.
    EXPECT_EQ (half.getPixelAt (46, 25), track) << "the ring on the right";
    EXPECT_EQ (half.getPixelAt (44, 25).getAlpha(), 0);
    EXPECT_EQ (half.getPixelAt (48, 25).getAlpha(), 0);
    // The left probe lies on the value arc, whose gradient allows a wider tolerance of 40.
    EXPECT_TRUE (nearColour (half.getPixelAt (3, 25), accent, 40)) << "the arc on the left";
    EXPECT_NE (half.getPixelAt (3, 25), track);

    // At the start, filled from the start: no thumb, no arc.
    auto atStart = draw (0.0f);
    const float nearStart = start + 0.3f;
    // A point 0.3 radians past the start, on the ring's middle radius of 21.5. Angles run
    // clockwise from the top, so x uses sin and y subtracts cos.
    const auto startPoint = juce::Point<float> (25.0f + 21.5f * std::sin (nearStart), 25.0f - 21.5f * std::cos (nearStart)).toInt();
    // Alpha is forced to 255 so that antialiased coverage at the ring's edge does not spoil the
    // comparison.
    EXPECT_TRUE (nearColour (atStart.getPixelAt (startPoint.x, startPoint.y).withAlpha ((juce::uint8) 255), track, 2));

    // Filled from the default, at the default: the thumb shows, no arc.
    shardex::test::restyle (knob, [] (corvel::ControlStyle& s) { s.valueFill = corvel::ControlStyle::ValueFill::fromDefault; });
    // The default equals the drawn position, so the arc between them is empty and only the thumb
    // shows.
    knob.setDoubleClickReturnValue (true, 0.5);
    auto centred = draw (0.5f);
    // The point (25, 3) is 22 pixels above the centre, on the ring at the top, where position 0.5
    // puts the thumb.
    EXPECT_NE (centred.getPixelAt (25, 3), track) << "the thumb at the top";
    EXPECT_EQ (centred.getPixelAt (3, 25), track) << "no arc";
    // Resets the knob to a default-constructed style before the disabled check.
    corvel::ControlStyle::set (knob, {});

    knob.setEnabled (false);
    // A disabled knob's ring is drawn at alpha 102 of 255, fainter than the 128 used for disabled
    // linear sliders.
    EXPECT_EQ (draw (0.5f).getPixelAt (46, 25).getAlpha(), 102);
    knob.setEnabled (true);

    // Filled, 40 x 40 without an animator: a disc of 40 and a pointer 4 wide and 14 long from the rim.
    juce::Slider filled (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    filled.setLookAndFeel (&look);
    shardex::test::restyle (filled, [] (corvel::ControlStyle& s) { s.filled = true; });
    filled.setSize (40, 40);
    // Position 0 with an angle range of 0 to 1 points the pointer straight up from the top of the
    // rim.
    auto disc = drawOn (40, 40, transparent, [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, 40, 40, 0.0f, 0.0f, 1.0f, filled); });
    // The pointer is 4 wide around column 20 and 14 long from the rim. Rows 7 and 12 are on it,
    // while row 15 and column 16 fall on the disc instead.
    EXPECT_EQ (disc.getPixelAt (20, 7), accent);
    EXPECT_EQ (disc.getPixelAt (20, 12), accent);
    EXPECT_EQ (disc.getPixelAt (20, 15), track);
    EXPECT_EQ (disc.getPixelAt (16, 7), track);
    EXPECT_EQ (disc.getPixelAt (1, 20).getAlpha() > 0, true);
}

TEST (ShardexSliders, LayoutsByTheSideTextBoxTheirPanelsAskFor)
{
    // The styles are the ones the panels give their sliders.
    ShardexLookAndFeel look;
    shardex::test::ControlRig rig;
    qz::LfoControlsComponent lfoPanel (*rig.processor, rig.processor->getModulationMatrix(), rig.processor->getLfo (0));
    shardex::test::BareProcessor processor;
    qz::ModConnectionComp connectionRow (processor, processor.matrix, juce::ValueTree (qz::ModulationIds::connection));
    ShardexOutputComponent outputPane (*rig.processor);
    const auto lfoStyle = corvel::ControlStyle::of (lfoPanel.getPhaseDifferenceSlider().getSlider());
    const auto rowStyle = corvel::ControlStyle::of (connectionRow.getDepthSlider());
    const auto outputStyle = corvel::ControlStyle::of (outputPane.getDrySlider().getSlider());
    // The wet and dry sliders of the output pane use the same side text box setting.
    EXPECT_EQ (corvel::ControlStyle::of (outputPane.getWetSlider().getSlider()).sideTextBox, outputStyle.sideTextBox);
    // A default-constructed style, standing for sliders that no panel restyles.
    const corvel::ControlStyle plain;

    // One layout expectation: the style and slider kind, the requested box position and size, and
    // the expected text box and slider rectangles.
    struct Case
    {
        const corvel::ControlStyle& style;
        juce::Slider::SliderStyle sliderStyle;
        juce::Slider::TextEntryBoxPosition box;
        int w, h;
        Rect text, slider;
    };
    // Linear slider rectangles are inset horizontally or vertically by the radius noted in the
    // first comment. Bar sliders keep their whole area, and a rotary slider keeps its full 50 by
    // 60 with the text box placed inside it.
    const Case cases[] = {
        // Radius outside the editor: 200 x 40 horizontal 9, 150 x 20 5, 30 x 120 vertical 3.
        { lfoStyle, juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 200, 40, { 130, 6, 70, 28 }, { 9, 0, 112, 40 } },
        { rowStyle, juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft, 150, 20, { 0, 3, 45, 14 }, { 5, 14, 140, 6 } },
        { plain, juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 30, 120, { 0, 90, 30, 30 }, { 3, 3, 24, 84 } },
        { plain, juce::Slider::LinearBarVertical, juce::Slider::TextBoxBelow, 30, 120, { 0, 0, 30, 120 }, { 0, 0, 30, 120 } },
        { lfoStyle, juce::Slider::LinearBar, juce::Slider::NoTextBox, 100, 20, {}, { 0, 0, 100, 20 } },
        // The flat layout with its text box moved: right-aligned at the text width, full width
        // below, and a little lower and shorter in the output pane.
        { plain, juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 200, 40, { 120, 0, 80, 20 }, { 9, 20, 182, 20 } },
        { plain, juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow, 200, 40, { 0, 20, 200, 20 }, { 9, 0, 182, 20 } },
        { outputStyle, juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 200, 40, { 130, 2, 70, 16 }, { 9, 20, 182, 20 } },
        { plain, juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow, 50, 60, { 5, 22, 40, 15 }, { 0, 0, 50, 60 } },
    };

    for (auto& c : cases)
    {
        juce::Slider slider (c.sliderStyle, c.box);
        corvel::ControlStyle::set (slider, c.style);
        slider.setSize (c.w, c.h);
        // getSliderLayout is called directly, without a look set on the slider, so the result
        // depends only on the slider's style, size and box position.
        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.textBoxBounds, c.text) << c.sliderStyle << " " << c.box << " " << c.w;
        EXPECT_EQ (layout.sliderBounds, c.slider) << c.sliderStyle << " " << c.box << " " << c.w;
    }

    juce::Slider narrow (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    shardex::test::restyle (narrow, [] (corvel::ControlStyle& s) { s.textBoxWidth = 0.25f; });
    narrow.setSize (200, 40);
    // The text box width is a fraction of the slider width: 0.25 of 200 gives 50, placed against
    // the right edge at 150 even though the box asks for the left.
    EXPECT_EQ (look.getSliderLayout (narrow).textBoxBounds, Rect (150, 0, 50, 20)) << "right-aligned whatever the position";
}

TEST (ShardexSliders, TextBoxPopupFontAndPlacement)
{
    ShardexLookAndFeel look;

    struct Highlight { juce::uint32 highlight, text; };
    // The two highlights differ by one in each colour channel, yet they pick opposite
    // highlighted-text colours.
    for (auto c : { Highlight { 0xff808080, 0xff000000 }, Highlight { 0xff7f7f7f, 0xffffffff } })
    {
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
        slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (c.highlight));
        std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));
        EXPECT_EQ (box->findColour (juce::TextEditor::highlightedTextColourId).getARGB(), c.text) << std::hex << c.highlight;
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centredRight);
    }

    juce::Slider below (juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow);
    // A box below the slider is centred; the side box above is right-aligned.
    EXPECT_EQ (std::unique_ptr<juce::Label> (look.createSliderTextBox (below))->getJustificationType(), juce::Justification::centred);

    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    // The popup font height is set by the look's editorWidth field. It stays at 11 for 700 and 990
    // and reaches 20 at 1800.
    for (auto [width, height] : { std::pair (700, 11.0f), std::pair (990, 11.0f), std::pair (1800, 20.0f) })
    {
        look.editorWidth = width;
        EXPECT_FLOAT_EQ (look.getSliderPopupFont (slider).getHeight(), height) << width;
    }

    // A vertical slider's value popup may sit on either side unless its style asks for the right
    // only. A horizontal one goes above or below.
    EXPECT_EQ (look.getSliderPopupPlacement (slider), juce::BubbleComponent::left | juce::BubbleComponent::right);
    shardex::test::restyle (slider, [] (corvel::ControlStyle& s) { s.valuePopupOnRight = true; });
    EXPECT_EQ (look.getSliderPopupPlacement (slider), juce::BubbleComponent::right);
    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    EXPECT_EQ (look.getSliderPopupPlacement (horizontal), juce::BubbleComponent::above | juce::BubbleComponent::below);
}

TEST (ShardexSliders, IconButtonForms)
{
    ShardexLookAndFeel look;
    const juce::Colour body (0xffff0000), icon (0xffffffff), other (0xff00ff00);

    // An upward block: the icon's top half.
    juce::Path shape;
    // The upper block fills the icon's top half. The thin strip at 9.9 stretches the path's bounds
    // to a full 10 by 10 square, so the block maps to the top half of whatever square the icon is
    // fitted into.
    shape.addRectangle (0.0f, 0.0f, 10.0f, 5.0f);
    shape.addRectangle (0.0f, 9.9f, 10.0f, 0.1f);

    // Gives each button a separate colour for the on state, the normal path and the pressed state,
    // so a probed pixel shows which role was painted.
    auto setUp = [&] (corvel::FilledPathButton& b, bool filled)
    {
        b.setLookAndFeel (&look);
        b.setSize (40, 40);
        shardex::test::restyle (b, [filled] (corvel::ControlStyle& s) { s.filled = filled; });
        b.setColour (corvel::FilledPathButton::pathOnColourId, body);
        b.setColour (corvel::FilledPathButton::pathColourId, other);
        b.setColour (corvel::FilledPathButton::buttonDownColourId, icon);
    };
    auto draw = [&] (corvel::FilledPathButton& b)
    { return drawOn (b.getWidth(), b.getHeight(), transparent, [&] (juce::Graphics& g) { look.drawFilledPathButton (g, b, false, false, b.pathInsets); }); };

    // The close button: the "on" colour, square top-left and bottom-right corners, icon inset by 20 %.
    corvel::FilledPathButton close ("close", shape);
    setUp (close, true);
    shardex::test::restyle (close, [] (corvel::ControlStyle& s) { s.iconBody = corvel::ControlStyle::IconBody::closeTab; });
    auto closeImage = draw (close);
    EXPECT_EQ (argbAt (closeImage, 0, 0), body.getARGB());
    // The square corners stay opaque while the other two corners are rounded, so their corner
    // pixels stay below half alpha.
    EXPECT_GT (closeImage.getPixelAt (39, 39).getAlpha(), 240);
    EXPECT_LT (closeImage.getPixelAt (39, 0).getAlpha(), 128);
    EXPECT_LT (closeImage.getPixelAt (0, 39).getAlpha(), 128);
    EXPECT_EQ (argbAt (closeImage, 12, 10), icon.getARGB());
    EXPECT_EQ (argbAt (closeImage, 6, 10), body.getARGB()) << "outside the 20 % inset";

    // Tilting, at rest: the body at 90 % of the square, centred.
    corvel::FilledPathButton tilt ("tilt", shape);
    setUp (tilt, true);
    shardex::test::restyle (tilt, [] (corvel::ControlStyle& s) { s.iconMotion = corvel::ControlStyle::IconMotion::tiltWhenShown; });
    auto tiltImage = draw (tilt);
    // A body at 90 % of the 40-pixel square is 36 wide and centred, leaving 2-pixel margins.
    // Column 1 is empty and column 3 is the body, drawn in the path colour.
    EXPECT_EQ (tiltImage.getPixelAt (1, 20).getAlpha(), 0);
    EXPECT_EQ (argbAt (tiltImage, 3, 20), other.getARGB());

    // Half a turn with the hover: upright at rest, upside down fully hovered.
    auto rotating = corvel::makeAnimatedFilledPathButton (shape, 120);
    setUp (*rotating, true);
    shardex::test::restyle (*rotating, [] (corvel::ControlStyle& s) { s.iconTurns = 0.5f; });
    // At rest the block is upright, so it covers the upper probe at row 10 but not the lower one
    // at row 30.
    EXPECT_EQ (argbAt (draw (*rotating), 20, 10), icon.getARGB());
    EXPECT_NE (argbAt (draw (*rotating), 20, 30), icon.getARGB());
    rotating->animator.mouseEnter (shardex::test::mouseEventOn (*rotating));
    // Five timer ticks after the mouse enters are expected to complete the hover; the block is
    // then turned half round into the lower half.
    for (int tick = 0; tick < 5; ++tick)
        rotating->animator.timerCallback();
    EXPECT_NE (argbAt (draw (*rotating), 20, 10), icon.getARGB());
    EXPECT_EQ (argbAt (draw (*rotating), 20, 30), icon.getARGB());

    // Not filled and toggled on: the pressed colour fills the button under the flat form.
    corvel::FilledPathButton plain ("plain", shape);
    setUp (plain, false);
    plain.setToggleState (true, juce::dontSendNotification);
    // The unfilled, toggled button shows the pressed colour right up to its corner.
    EXPECT_EQ (argbAt (draw (plain), 0, 0), icon.getARGB());

    // No room for the icon: the body only, never the shape at its raw coordinates.
    corvel::FilledPathButton tiny ("tiny", shape);
    setUp (tiny, true);
    // At 4 by 4 the icon has no room. The probed row must show no icon colour, which would appear
    // if the 10-unit shape were drawn unscaled.
    tiny.setSize (4, 4);
    auto tinyImage = draw (tiny);
    for (int x = 0; x < 4; ++x)
        EXPECT_NE (argbAt (tinyImage, x, 1), icon.getARGB());
}
