/*
 * Checks the flat look-and-feel by its numbers and by its drawn pixels. It covers the colour table
 * against a data file, the fading text-button highlight, the button and label font rules, the
 * scroll-bar thumb, the shared accent and menu colour helpers, and the tick box with its animated
 * check. Drawing goes through drawOn into a transparent image, so single pixels and alphas can be
 * compared exactly. Animations are stepped by calling the animator's timerCallback by hand, so
 * each expected value belongs to a fixed tick count and never to wall-clock time.
 */
#include "unit/support/ColourTableFile.h"
#include "unit/support/ControlTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/Restyle.h"

#include "controls/FreezableParamWidget.h"
#include "editor/PluginHeaderComponent.h"
#include "controls/TooltipDisplayComponent.h"
#include "lookandfeel/AnimatedTextButton.h"
#include "lookandfeel/AnimatedToggleButton.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"
#include "lookandfeel/FlatColourTable.h"

#include <gtest/gtest.h>

using corvel::CorvelFlatLookAndFeel;
using shardex::test::argbAt;
using shardex::test::drawOn;
using shardex::test::transparent;
using shardex::test::mouseEventOn;

namespace
{

}

TEST (FlatLook, ColourTableIsTheOneKeptInTheDataFile)
{
    const auto expected = shardex::test::readColourTableFile ("flat_look_colours.txt");
    // Checking the row count first makes a truncated or grown file fail here, not as a confusing
    // mismatch in the row comparison.
    ASSERT_EQ (expected.size(), 26u);
    EXPECT_EQ (shardex::test::asRows (corvel::getFlatColourTable()), expected);

    // Set after the default table, in order: the later accent wins.
    CorvelFlatLookAndFeel look;

    // Every row but one must come back unchanged from a freshly built look; the streamed hex id
    // names the failing row.
    for (auto& [id, argb] : expected)
        if (id != 0x0cdaa210)
        {
            EXPECT_EQ (look.findColour (id).getARGB(), argb) << std::hex << id;
        }

    // The id skipped in the loop must return the value set after the table, not the table's own.
    EXPECT_EQ (look.findColour (0x0cdaa210).getARGB(), 0xff94b3d4u);
    // An id the flat table does not list must fall back to whatever a plain CorvelLookAndFeel
    // returns for it.
    EXPECT_EQ (look.findColour (juce::Label::outlineColourId), corvel::CorvelLookAndFeel().findColour (juce::Label::outlineColourId))
        << "ids outside the flat table keep the default table's colour";
}

TEST (FlatLook, TextButtonsStayInvisibleAtRestAndFadeInTheirHighlight)
{
    CorvelFlatLookAndFeel look;
    // One button has no button colour and the other a full-alpha grey, to show that the fade
    // scales the button's own colour.
    corvel::AnimatedTextButton plain ("Plain"), coloured ("Coloured");

    for (auto* button : { &plain, &coloured })
    {
        button->setBounds (0, 0, 60, 20);
        // Each animator gets the 120 ms duration that the three-tick sampling below depends on.
        button->animator.attachTo (button, 120, true);
    }

    coloured.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff808080));
    // centreAlpha calls the look's drawing method directly, so both buttons are drawn by this look
    // whether or not it is installed on them.
    plain.setLookAndFeel (&look);

    // Draws the background with the highlight flag on into a 60 x 20 transparent image and reads
    // the centre pixel, so the result is the highlight's strength alone.
    auto centreAlpha = [&look] (juce::TextButton& button)
    {
        auto image = drawOn (60, 20, transparent, [&] (juce::Graphics& g)
                             { look.drawButtonBackground (g, button, {}, true, false); });
        return (int) image.getPixelAt (30, 10).getAlpha();
    };

    // Even with the highlight flag passed, nothing is drawn before the mouse has entered.
    EXPECT_EQ (centreAlpha (coloured), 0) << "at rest";

    std::vector<int> plainAlphas, colouredAlphas;

    // mouseEnter only starts the fade; with no running timer, values advance only when
    // timerCallback is called below.
    for (auto* button : { &plain, &coloured })
        button->animator.mouseEnter (mouseEventOn (*button));

    // The highlight follows the 120 ms fade-in, tick by tick (no real pointer here, so the
    // look stops drawing once the fade is over).
    for (int tick = 0; tick < 3; ++tick)
    {
        plainAlphas.push_back (centreAlpha (plain));
        colouredAlphas.push_back (centreAlpha (coloured));
        plain.animator.timerCallback();
        coloured.animator.timerCallback();
    }

    EXPECT_EQ (plainAlphas, std::vector<int> ({ 0, 0, 0 })) << "a transparent button never paints";
    // The grey's alpha of 255 grows by a third per 40 ms tick: 0, 85, 170. Each sample is taken
    // before its tick, so 255 is never read.
    EXPECT_EQ (colouredAlphas, std::vector<int> ({ 0, 85, 170 }));
    // Clearing the look before the local one is destroyed keeps the button from pointing at a
    // deleted look.
    plain.setLookAndFeel (nullptr);
}

TEST (FlatLook, LongButtonTextsGetSmallerFontsAndLabelsScaleTheirs)
{
    CorvelFlatLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);

    juce::TextButton button ("A rather long button text");
    // The text's width at height 20, rounded up, is the yardstick for sizing the button narrower
    // or wider than its text needs.
    const auto measured = std::ceil (look.getTextButtonFont (button, 100).withHeight (20.0f).getStringWidthFloat (button.getButtonText()));

    // Two thirds of the width the text needs: (int) (2/3 x 20) = 13, and 0.8 x 13.
    button.setSize ((int) std::ceil (measured * 2.0f / 3.0f), 20);
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 20).getHeight(), 10.4f);
    button.setSize (1000, 20);
    // With ample width only the height rule is left: 0.8 x 20 = 16.
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 20).getHeight(), 16.0f);
    button.setSize (1000, 9);
    // 0.8 x 9 = 7.2 is lifted to the minimum of 8.
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 9).getHeight(), 8.0f) << "never below 8";

    // ...but never higher than the button, nor than the height at which the text fits its
    // width (an editor near its smallest size): (int) (0.7 x 9) = 6.
    button.setSize (1000, 5);
    // The button's own height caps even the minimum, so 5 wins over 8.
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 5).getHeight(), 5.0f);
    button.setSize ((int) std::ceil (measured * 9.0f / 20.0f * 0.7f), 9);
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 9).getHeight(), 6.0f);
    // Not laid out yet, it has no width to fit: the least size, as layouts that fit a button
    // to its text start from.
    button.setSize (0, 20);
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 20).getHeight(), 8.0f);

    // The preset name keeps its own rule, however narrow its button.
    corvel::PluginHeaderComponent::PresetNameButton presetName ("A rather long preset name");
    presetName.setSize (10, 30);
    // 0.8 x 30 = 24, although a 10-pixel-wide button cannot fit this text.
    EXPECT_FLOAT_EQ (look.getTextButtonFont (presetName, 30).getHeight(), 24.0f);

    // Three labels with different parents, because the label font depends on what the label sits
    // in.
    juce::Component panel;
    juce::Slider slider;
    corvel::TooltipDisplayComponent tooltipLine;
    juce::Label plain, inSlider, inTooltipLine;
    panel.addChildComponent (plain);
    slider.addChildComponent (inSlider);
    tooltipLine.addChildComponent (inTooltipLine);

    plain.setSize (100, 20);
    shardex::test::restyle (plain, [] (corvel::ControlStyle& s) { s.fontScale = 1.5f; });
    // 0.7 x 20 = 14, scaled by 1.5 gives 21.
    EXPECT_FLOAT_EQ (look.getLabelFont (plain).getHeight(), 21.0f);
    EXPECT_EQ (look.getLabelFont (plain).getTypefacePtr()->getStyle(), "Regular");
    shardex::test::restyle (plain, [] (corvel::ControlStyle& s) { s.bold = true; });
    EXPECT_EQ (look.getLabelFont (plain).getTypefacePtr()->getStyle(), "Bold");

    inSlider.setSize (40, 20);
    // A 12-point monospaced font is set explicitly, yet the height follows the label: 0.7 x 20 =
    // 14. The check below shows the typeface is kept.
    inSlider.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
    EXPECT_FLOAT_EQ (look.getLabelFont (inSlider).getHeight(), 14.0f);
    shardex::test::restyle (inSlider, [] (corvel::ControlStyle& s) { s.fontFromWidth = true; });
    // With fontFromWidth the 40-pixel width drives the height instead: 0.7 x 40 = 28.
    EXPECT_FLOAT_EQ (look.getLabelFont (inSlider).getHeight(), 28.0f);
    EXPECT_EQ (look.getLabelFont (inSlider).getTypefaceName(), inSlider.getFont().getTypefaceName()) << "the label's own font";

    inTooltipLine.setSize (200, 20);
    // Inside the tooltip line the height is 12 whatever the label's height.
    EXPECT_FLOAT_EQ (look.getLabelFont (inTooltipLine).getHeight(), 12.0f);
}

TEST (FlatLook, ScrollBarThumbIsInsetRoundedAndStrongerUnderTheMouse)
{
    CorvelFlatLookAndFeel look;
    juce::ScrollBar bar (false);
    bar.setColour (juce::ScrollBar::backgroundColourId, transparent);
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x40ffffff));
    bar.setSize (100, 8);

    // Draws once at rest and once under the mouse. The thumb starts at 20 with length 40 in a
    // horizontal 100 x 8 bar, and the background is transparent so only the thumb shows.
    for (bool over : { false, true })
    {
        auto image = drawOn (100, 8, transparent, [&] (juce::Graphics& g)
                             { look.drawScrollbar (g, bar, 0, 0, 100, 8, false, 20, 40, over, false); });

        EXPECT_EQ (image.getPixelAt (40, 1).getAlpha(), 0) << "inset by 2 across the bar";
        EXPECT_EQ (image.getPixelAt (21, 4).getAlpha(), 0) << "and along it";
        // At rest the thumb keeps the 0x40 alpha it was given; under the mouse it is three times
        // that, 0xc0.
        EXPECT_EQ (image.getPixelAt (40, 4).getAlpha(), over ? 0xc0 : 0x40);
    }
}

TEST (FlatLook, AccentAndMenuColoursAreSetAndAddedWhereMissing)
{
    juce::LookAndFeel_V4 look;  // holds none of the framework's ids
    // Five ids that setAccentColour must set. The look starts without the second one, so the
    // helper must add ids and not only change existing ones.
    const int accentIds[] = { 0x01000800, 0x0cdaa210, 0x01000103, 0x0cd19812, 0x0ced29c2 };

    EXPECT_FALSE (look.isColourSpecified (0x0cdaa210));
    corvel::CorvelLookAndFeel::setAccentColour (look, juce::Colour (0xff123456));

    for (int id : accentIds)
        EXPECT_EQ (look.findColour (id).getARGB(), 0xff123456u) << std::hex << id;

    // With black passed, three ids take black unchanged and two take 0xffcccccc.
    corvel::CorvelLookAndFeel::setMenuColours (look, juce::Colours::black);
    const std::pair<int, juce::uint32> menu[] = { { 0x01000700, 0xff000000 }, { 0x01000900, 0xff000000 },
                                                  { 0x01000601, 0xff000000 }, { 0x01000600, 0xffcccccc },
                                                  { 0x0c323dea, 0xffcccccc } };

    for (auto& [id, argb] : menu)
        EXPECT_EQ (look.findColour (id).getARGB(), argb) << std::hex << id;
}

//==============================================================================
namespace
{
/** A control whose first parameter may be frozen, holding a widget. */
struct FreezableHolder : juce::Component, corvel::FreezableParamWidget
{
    // Passes itself and "wet" to FreezableParamWidget and adopts the widget as a child, so the
    // widget sits inside a control tied to that parameter.
    FreezableHolder (corvel::FrozenPresetStateManager& manager, juce::Component& widget)
        : FreezableParamWidget (manager, *this, "wet")
    {
        addAndMakeVisible (widget);
    }
};

// Fixture holding a 16 x 16 toggle button whose animator is attached with 120 ms in the
// constructor, before each test body runs. draw() paints its tick box into a transparent square of
// the given side.
struct FlatTickBox : ::testing::Test
{
    FlatTickBox()
    {
        button.setBounds (0, 0, 16, 16);
        button.animator.attachTo (&button, 120, true);
    }

    juce::Image draw (bool ticked, bool highlighted = false, int side = 16)
    {
        return drawOn (side, side, transparent, [&] (juce::Graphics& g)
                       { look.drawTickBox (g, button, 0.0f, 0.0f, (float) side, (float) side, ticked, true, highlighted, false); });
    }

    // The rig's processor supplies the frozen-parameter manager used by the frozen test.
    shardex::test::ControlRig rig;
    CorvelFlatLookAndFeel look;
    corvel::AnimatedToggleButton button;
};
}

TEST_F (FlatTickBox, ThreeNestedSquaresAndACheckWhenTicked)
{
    // Squares inset by 1, 2 and 4 pixels: frame, middle, centre.
    auto unticked = draw (false);
    // Column 1 lies in the frame, 3 in the middle square, 8 in the centre and 0 outside all three.
    EXPECT_EQ (argbAt (unticked, 1, 8), 0xff1a1a1au);
    EXPECT_EQ (argbAt (unticked, 3, 8), 0xff333333u);
    EXPECT_EQ (argbAt (unticked, 8, 8), 0xff121212u) << "no check at rest";
    EXPECT_EQ (argbAt (unticked, 0, 8), 0u);
    // Highlighting turns the centre to the frame's colour.
    EXPECT_EQ (argbAt (draw (false, true), 8, 8), 0xff1a1a1au) << "highlighted centre";

    auto ticked = draw (true);
    // In a 16-pixel box the check spans 4 to 12, so columns 5 and 10 both fall inside it.
    EXPECT_EQ (argbAt (ticked, 5, 8), 0xff94b3d4u) << "the full 8 x 8 check";
    EXPECT_EQ (argbAt (ticked, 10, 8), 0xff94b3d4u);
    EXPECT_EQ (argbAt (ticked, 3, 8), 0xff333333u);
    // The highlighted check is the check colour brightened by 0.4.
    EXPECT_EQ (argbAt (draw (true, true), 8, 8), juce::Colour (0xff94b3d4).brighter (0.4f).getARGB());

    button.setEnabled (false);
    // Disabling halves the frame's alpha from 255 to 128 but leaves the middle square opaque.
    EXPECT_EQ (draw (true).getPixelAt (1, 8).getAlpha(), 128) << "frame at half alpha";
    EXPECT_EQ (draw (true).getPixelAt (3, 8).getAlpha(), 255) << "middle square as the table holds it";
}

TEST_F (FlatTickBox, CheckGrowsAfterAPressAndShrinksAfterAnUntick)
{
    // A left-button press starts the animation that scales the check; the ticks below advance it.
    button.animator.mouseDown (mouseEventOn (button, juce::ModifierKeys::leftButtonModifier));
    const juce::uint32 centre = 0xff121212, check = 0xff94b3d4;
    // Draws a 32-pixel box and reads row 16, the check's centre row.
    auto at = [this] (bool ticked, int x) { return argbAt (draw (ticked, false, 32), x, 16); };

    // In a 32-pixel box the check is a circle of radius 8 around (16, 16). It scales with the
    // press: a ticked box's from nothing, an unticked box's from full size, a third of the way
    // per 40 ms tick. Pixel 9 lies outside two thirds of it, pixel 12 outside a third.
    EXPECT_EQ (at (true, 16), centre);
    // Before any tick the ticked check has no size, while the unticked one is still full. Pixel 9,
    // centred 6.5 from 16, is inside radius 8.
    EXPECT_EQ (at (false, 9), check);

    button.animator.timerCallback();
    EXPECT_EQ (at (true, 16), check) << "a third";
    // At a third the radius is 8 / 3 ≈ 2.67, and pixel 12 is centred 3.5 away.
    EXPECT_EQ (at (true, 12), centre) << "a third";
    EXPECT_EQ (at (false, 12), check) << "two thirds";
    EXPECT_EQ (at (false, 9), centre) << "two thirds";

    button.animator.timerCallback();
    EXPECT_EQ (at (true, 12), check) << "two thirds";
    EXPECT_EQ (at (true, 9), centre) << "two thirds";
    EXPECT_EQ (at (false, 16), check) << "a third";
    EXPECT_EQ (at (false, 12), centre) << "a third";

    // Three 40 ms ticks make up the full 120 ms.
    button.animator.timerCallback();
    EXPECT_EQ (at (true, 9), check) << "full once the press is over";
    EXPECT_EQ (at (false, 16), centre) << "gone once the press is over";
}

TEST_F (FlatTickBox, FrozenParameterDrawsFrameAndCheckInTheFrozenAccent)
{
    // The holder adopts the fixture's button, linking its tick box to "wet".
    FreezableHolder holder (*rig.processor->getFrozenParams(), button);
    rig.processor->getFrozenParams()->setFrozen ("wet", true);

    auto frozen = draw (true);
    // Frame and check take 0xff0088ee while the middle square keeps its colour.
    EXPECT_EQ (argbAt (frozen, 1, 8), 0xff0088eeu);
    EXPECT_EQ (argbAt (frozen, 8, 8), 0xff0088eeu);
    EXPECT_EQ (argbAt (frozen, 3, 8), 0xff333333u);

    rig.processor->getFrozenParams()->setFrozen ("wet", false);
    // Unfreezing brings the ordinary check colour back.
    EXPECT_EQ (argbAt (draw (true), 8, 8), 0xff94b3d4u);
}
