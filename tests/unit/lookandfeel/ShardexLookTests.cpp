/*
 * Checks the product's ShardexLookAndFeel and its transparent-button variant, mostly by drawing
 * with drawOn onto transparent images and reading pixels back. Static helpers shorten names for
 * menus and combo boxes, font and item sizes follow editorWidth, and popup menus opened inside an
 * open editor get it as their parent. Button, tick box, scroll bar, combo box and call-out drawing
 * are checked at rest, hovered, pressed, toggled and disabled, and label fonts by style and
 * ancestor. leftmostInkColumn and textContrast turn pictures into numbers for the slide of button
 * text and for text contrast in both themes. Header logos and the footer's tooltip line are
 * compared against the flat look's layout.
 */
#include "unit/support/ControlTestSupport.h"
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/Restyle.h"

#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/ShardexEditor.h"
#include "lookandfeel/AnimatedTextButton.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ColourRules.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "lookandfeel/ShardexTransparentButtonLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using shardex::test::argbAt;
using shardex::test::drawOn;
using shardex::test::transparent;
using shardex::test::nearColour;

namespace
{


/** The leftmost column holding a pixel of at least half alpha, or -1. */
int leftmostInkColumn (const juce::Image& image)
{
    // Scans column by column, so the first hit is the leftmost column; the 128 threshold skips
    // faint edge pixels.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() >= 128)
                return x;

    // An empty or wholly faint image gives -1.
    return -1;
}
}

TEST (ShardexLook, MenuItemsShowTheLastStepOfAPathAndComboBoxLabelsShortenNames)
{
    struct Case { const char* text; const char* shown; };

    // Menu items keep only the text after the last '>' and show MainOutput as Output.
    for (auto c : { Case { "LFO 1 > Rate", "Rate" }, Case { "MainOutput", "Output" }, Case { "A > B > MainOutput Dry", "Output Dry" },
                    Case { "Plain", "Plain" } })
        EXPECT_EQ (ShardexLookAndFeel::getMenuItemDisplayText (c.text), juce::String (c.shown)) << c.text;

    // Each case gives the combo box text and its shortened form; the last, whose final step is
    // empty, comes back unchanged.
    for (auto c : { Case { "Input Filter > Lowpass Cutoff", "In Filt LP Cutoff" }, Case { "Output Filter > Comb Feedback", "Out Filt CB Feedback" },
                    Case { "SEQ 1 - Steps > Step 3", "SEQ1 Step3" }, Case { "Macro 2", "MAC2" }, Case { "MACRO 3", "MAC3" },
                    Case { "MainOutput > Dry", "Dry" }, Case { "LFO 1 > Panning", "Pan" }, Case { "ENV 1", "ENV1" },
                    Case { "Bit Crusher > ", "Bit Crusher > " } })
        EXPECT_EQ (ShardexLookAndFeel::shortenComboBoxText (c.text), juce::String (c.shown)) << c.text;
}

TEST (ShardexLook, MenuFontAndItemSizesFollowTheEditorWidth)
{
    ShardexLookAndFeel look;

    look.editorWidth = 700;
    // 700 wide gives an 11-pixel menu font, 1400 wide gives 20.
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 11.0f);
    look.editorWidth = 1400;
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 20.0f);

    int width = 0, height = 0;
    // Worked: standard height 20 gives an item 22 high; the width measures only "Rate" at 16.5,
    // three quarters of 22, adds 22 and is at least 66, three times 22.
    look.getIdealPopupMenuItemSize ("LFO 1 > Rate", false, 20, width, height);
    EXPECT_EQ (height, 22);
    const int rateWidth = (int) std::ceil (look.getPopupMenuFont().withHeight (16.5f).getStringWidthFloat ("Rate"));
    EXPECT_EQ (width, juce::jmax (66, rateWidth + 22)) << "measured on the last step only";

    // A separator is 50 by 5 whatever standard height is passed, including 0.
    look.getIdealPopupMenuItemSize ("", true, 20, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 5);
    look.getIdealPopupMenuItemSize ("", true, 0, width, height);
    EXPECT_EQ (height, 5);

    // With standard height 0 the height comes from the menu font instead.
    look.getIdealPopupMenuItemSize ("Rate", false, 0, width, height);
    EXPECT_EQ (height, 22) << "1.1 x the menu font of 20";
    EXPECT_EQ (width, 66) << "at least three times the height";
}

TEST (ShardexLook, MenusOpenedInsideTheEditorBecomeItsChildren)
{
    shardex::test::EditorControlRig rig;
    shardex::test::OpenEditor editor (*rig.processor);
    ShardexLookAndFeel look;

    juce::Component panel, inner, outside, explicitParent;
    editor->addAndMakeVisible (panel);
    panel.addAndMakeVisible (inner);

    using Options = juce::PopupMenu::Options;
    // A target two levels down inside the editor gives the editor itself.
    EXPECT_EQ (look.getParentComponentForMenuOptions (Options().withTargetComponent (&inner)), editor.get());
    // An explicit parent in the options wins over the editor.
    EXPECT_EQ (look.getParentComponentForMenuOptions (Options().withTargetComponent (&inner).withParentComponent (&explicitParent)),
               &explicitParent);
    EXPECT_EQ (look.getParentComponentForMenuOptions (Options()), nullptr) << "no target: JUCE's own window";
    // A target outside the editor gives nullptr as well.
    EXPECT_EQ (look.getParentComponentForMenuOptions (Options().withTargetComponent (&outside)), nullptr);

    editor->removeChildComponent (&panel);
}

TEST (ShardexLook, TextButtonsShowTheirOwnColourAtRestWithSquareCornersWhereConnected)
{
    ShardexLookAndFeel look;
    const juce::Colour body (0xff406080);
    juce::TextButton button ("B");
    button.setSize (40, 20);

    // Each call draws anew onto a transparent 40 by 20 image, so button state set between calls
    // shows in the next picture.
    auto draw = [&] (bool highlighted, bool down)
    { return drawOn (40, 20, transparent, [&] (juce::Graphics& g) { look.drawButtonBackground (g, button, body, highlighted, down); }); };

    // Corner size floor (0.2 x 20) = 4: the very corner stays empty.
    auto rest = draw (false, false);
    EXPECT_EQ (argbAt (rest, 20, 10), body.getARGB());
    EXPECT_EQ (argbAt (rest, 0, 0), 0u);
    // Hover contrasts the body by 0.02, hover with press by 0.05.
    EXPECT_EQ (argbAt (draw (true, false), 20, 10), body.contrasting (0.02f).getARGB());
    EXPECT_EQ (argbAt (draw (true, true), 20, 10), body.contrasting (0.05f).getARGB());

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (argbAt (draw (true, false), 20, 10), body.getARGB()) << "toggled on and hovered keeps its colour";
    button.setToggleState (false, juce::dontSendNotification);

    // With the left edge connected both left corners are filled; the right corners stay rounded.
    button.setConnectedEdges (juce::Button::ConnectedOnLeft);
    auto connected = draw (false, false);
    EXPECT_EQ (argbAt (connected, 0, 0), body.getARGB());
    EXPECT_EQ (argbAt (connected, 0, 19), body.getARGB());
    EXPECT_EQ (argbAt (connected, 39, 0), 0u);
    button.setConnectedEdges (0);

    button.setEnabled (false);
    // rest was drawn while enabled: full alpha there, half alpha once disabled.
    EXPECT_EQ (rest.getPixelAt (20, 10).getAlpha(), 255);
    EXPECT_EQ (draw (false, false).getPixelAt (20, 10).getAlpha(), 128);

    shardex::test::restyle (button, [] (corvel::ControlStyle& s) { s.opaqueWhenDisabled = true; });
    EXPECT_EQ (draw (false, false).getPixelAt (20, 10).getAlpha(), 255) << "opaque when disabled";

    // Resetting the style before setting noteValue keeps opaqueWhenDisabled from the step above
    // out of this check.
    shardex::test::restyle (button, [] (corvel::ControlStyle& s) { s = {}; s.noteValue = true; });
    EXPECT_EQ (argbAt (draw (false, false), 20, 10), 0u) << "a note button has no body";
    // Clears the style and enables the button again for the header checks.
    corvel::ControlStyle::set (button, {});
    button.setEnabled (true);

    // Inside the header bar: the flat look's background, nothing at rest.
    shardex::test::EditorControlRig rig;
    shardex::test::OpenEditor editor (*rig.processor);
    // Same button and call, now with the button as a child of the editor's header.
    editor->getHeader().addAndMakeVisible (button);
    EXPECT_EQ (argbAt (draw (false, false), 20, 10), 0u);
    editor->getHeader().removeChildComponent (&button);

    // The transparent-button look draws no body at all.
    ShardexTransparentButtonLookAndFeel transparentLook;
    EXPECT_EQ (argbAt (drawOn (40, 20, transparent, [&] (juce::Graphics& g) { transparentLook.drawButtonBackground (g, button, body, true, true); }),
                       20, 10),
               0u);
}

TEST (ShardexLook, TransparentButtonFontIsSmallerOutsideTheHeaderBar)
{
    ShardexTransparentButtonLookAndFeel look;
    juce::TextButton button ("About");
    button.setSize (200, 40);
    // Outside the header the font is 22 for height 40, 0.55 of it; inside, 36, 0.9 of it.
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 40).getHeight(), 22.0f);

    shardex::test::EditorControlRig rig;
    shardex::test::OpenEditor editor (*rig.processor);
    editor->getHeader().addAndMakeVisible (button);
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 40).getHeight(), 36.0f);
    editor->getHeader().removeChildComponent (&button);
}

TEST (ShardexLook, AnimatedButtonTextSlidesRightWithTheHover)
{
    ShardexLookAndFeel look;
    // Named fonts because it makes the look's fonts the default for the text drawn below.
    shardex::test::ScopedDefaultLook fonts (look);
    corvel::AnimatedTextButton button ("Preset");
    button.setSize (200, 40);
    button.animator.attachTo (&button, 120, true);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    // Draws the text only, with highlight and press off, so any shift comes from the animator's
    // progress.
    auto text = [&] { return drawOn (200, 40, transparent, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); }); };

    const int atRest = leftmostInkColumn (text());
    EXPECT_LE (atRest, 3) << "left-aligned";

    // Fully hovered: the font is 32 high (the flat look's 0.8 x height), so 2 px further right.
    button.animator.mouseEnter (shardex::test::mouseEventOn (button));
    // Five ticks take the hover from 0 to 1, checked next.
    for (int tick = 0; tick < 5; ++tick)
        button.animator.timerCallback();

    ASSERT_FLOAT_EQ (button.animator.getHoverProgress (true), 1.0f);
    EXPECT_EQ (leftmostInkColumn (text()), atRest + 2);
}

namespace
{
/** The contrast of the text against what is behind it in a picture of a text button: the
    picture's most frequent colour is the background, its most contrasting pixel the text. */
float textContrast (const juce::Image& image)
{
    // Counts every ARGB value in the picture.
    std::map<juce::uint32, int> counts;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];

    // max_element with a strict less keeps the first of equally frequent colours.
    const auto background = juce::Colour (std::max_element (counts.begin(), counts.end(),
                                                            [] (auto& a, auto& b) { return a.second < b.second; })->first);
    // Starts at 1, the ratio of a colour with itself, so a single-colour picture gives 1.
    float strongest = 1.0f;

    for (auto& [argb, count] : counts)
        strongest = juce::jmax (strongest, corvel::getContrastRatio (juce::Colour (argb), background));

    return strongest;
}

/** A panel of the editor with a text button of the product look on it. */
struct PanelWithButton : juce::Component
{
    PanelWithButton()
    {
        addAndMakeVisible (button);
        button.animator.attachTo (&button, 120, true);
        setSize (200, 40);
        // The button covers the whole panel, so a snapshot of the panel shows the button over the
        // panel's background.
        button.setBounds (getLocalBounds());
    }

    // The fill comes from the panel's own look, so setting that look changes both background and
    // button.
    void paint (juce::Graphics& g) override { g.fillAll (getLookAndFeel().findColour (corvel::colourIds::panelBackground)); }

    corvel::AnimatedTextButton button { "Bitcrush" };
};
}

TEST (ShardexLook, HoveredTextStaysReadableOnWhatIsBehindItAtEveryHoverLevel)
{
    // The ratio's range: black on white is 21, a colour on itself 1.
    EXPECT_FLOAT_EQ (corvel::getContrastRatio (juce::Colours::black, juce::Colours::white), 21.0f);
    EXPECT_FLOAT_EQ (corvel::getContrastRatio (juce::Colours::grey, juce::Colours::grey), 1.0f);

    shardex::test::EditorControlRig rig;
    shardex::test::OpenEditor open (*rig.processor);
    auto& editor = dynamic_cast<ShardexEditor&> (*open);
    auto& name = *editor.getHeader().getPresetNameButton();
    name.setButtonText ("Glass Pad");
    PanelWithButton panel;
    // The panel takes the editor's product look, so its background and button follow the theme set
    // below.
    panel.setLookAndFeel (&editor.getProductLookAndFeel());

    struct Case
    {
        const char* name;
        corvel::ComponentMouseAnimator& animator;
        std::function<juce::Image()> picture;
    };

    // Each case names an animator and how to picture its button; the header's preset name is cut
    // from a header snapshot at the name's bounds.
    const Case cases[] = {
        { "the header's preset name", dynamic_cast<corvel::GenericComponentAnimator&> (name).animator,
          [&] { return editor.getHeader().createComponentSnapshot (name.getBounds(), true, 1.0f); } },
        { "a text button on a panel", panel.button.animator, [&] { return panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f); } },
    };

    for (const bool dark : { true, false })
    {
        // setTheme is called with true and then false; both runs check every case.
        editor.setTheme (dark);

        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (dark ? ", dark" : ", light"));
            c.animator.mouseEnter (shardex::test::mouseEventOn (name));

            // From rest to full hover, tick by tick, and back.
            for (int tick = 0; tick <= 6; ++tick)
            {
                const auto hover = c.animator.getHoverProgress (true);
                EXPECT_GE (textContrast (c.picture()), 3.0f) << "at hover " << hover;
                c.animator.timerCallback();
            }

            ASSERT_FLOAT_EQ (c.animator.getHoverProgress (true), 1.0f);
            // One tick after leaving, the text is checked mid fade.
            c.animator.mouseExit (shardex::test::mouseEventOn (name));
            c.animator.timerCallback();
            EXPECT_GE (textContrast (c.picture()), 3.0f) << "fading out";

            // Six more ticks run the fade on before the next case or theme.
            for (int tick = 0; tick < 6; ++tick)
                c.animator.timerCallback();
        }
    }

    // The panel drops the product look before the test ends.
    panel.setLookAndFeel (nullptr);
}

TEST (ShardexLook, TickBoxIsARoundDotThatTheAccentCoversWhenTicked)
{
    ShardexLookAndFeel look;
    juce::ToggleButton toggle;
    toggle.setLookAndFeel (&look);
    toggle.setSize (16, 16);
    const auto base = look.findColour (corvel::colourIds::tickBoxCentre), accent = look.findColour (corvel::colourIds::accent);

    auto tick = [&] (bool ticked, bool highlighted)
    {
        return drawOn (16, 16, transparent,
                       [&] (juce::Graphics& g) { look.drawTickBox (g, toggle, 0, 0, 16, 16, ticked, true, highlighted, false); });
    };

    // d = round (0.125 x 1.5 x 16) = 3: the circle (3, 3, 10, 10).
    auto unticked = tick (false, false);
    // At rest the centre is the base colour a fifth of the way to the accent.
    EXPECT_TRUE (nearColour (unticked.getPixelAt (8, 8), base.interpolatedWith (accent, 0.2f))) << "the accent circle is invisible";
    // (2, 8) lies left of the circle at x 3 and (8, 13) just below its bottom row 12, so both are
    // empty, while (3, 8) on its edge has some alpha.
    EXPECT_EQ (argbAt (unticked, 2, 8), 0u);
    EXPECT_EQ (argbAt (unticked, 8, 13), 0u);
    EXPECT_EQ (unticked.getPixelAt (3, 8).getAlpha() > 0, true);

    EXPECT_TRUE (nearColour (tick (true, false).getPixelAt (8, 8), accent));
    // Ticked and highlighted, the accent is brightened by 0.4.
    EXPECT_TRUE (nearColour (tick (true, true).getPixelAt (8, 8), accent.brighter (0.4f)));

    toggle.setEnabled (false);
    // Worked: 128 over 128 covers 1 - 0.5 x 0.5 = 0.75 of full alpha, 191.25, read back as 192.
    EXPECT_EQ (tick (true, false).getPixelAt (8, 8).getAlpha(), 192) << "the half-alpha accent over the half-alpha dot";
}

TEST (ShardexLook, ScrollBarIsAHairlineWithAThinThumb)
{
    ShardexLookAndFeel look;
    juce::ScrollBar bar (true);
    bar.setSize (8, 100);
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colours::red);
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::blue);

    auto draw = [&] (bool over)
    { return drawOn (8, 100, transparent, [&] (juce::Graphics& g) { look.drawScrollbar (g, bar, 0, 0, 8, 100, true, 20, 30, over, false); }); };

    auto rest = draw (false);
    // x 3, and x 0 and 7 beside the thumb, stay empty: the line is one pixel wide and the thumb
    // narrower than the bar.
    EXPECT_EQ (argbAt (rest, 4, 5), 0xffff0000u) << "line at x = 4";
    EXPECT_EQ (argbAt (rest, 3, 5), 0u);
    EXPECT_EQ (argbAt (rest, 1, 30), 0xffff0000u) << "thumb (1, 20, 6, 30) in the track colour at rest";
    EXPECT_EQ (argbAt (rest, 0, 30), 0u);
    EXPECT_EQ (argbAt (rest, 7, 30), 0u);
    // Hovered, the thumb takes the thumb colour.
    EXPECT_EQ (argbAt (draw (true), 2, 30), 0xff0000ffu);
}

TEST (ShardexLook, ComboBoxesGetAChevronAThemeBodyAndAlignedText)
{
    ShardexLookAndFeel look;
    juce::ComboBox box;
    box.setSize (100, 20);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff303030));
    juce::Label label;

    auto bodyAt = [&] (int x, int y)
    { return drawOn (100, 20, transparent, [&] (juce::Graphics& g) { look.drawComboBox (g, 100, 20, false, 0, 0, 0, 0, box); }).getPixelAt (x, y); };

    EXPECT_EQ (bodyAt (50, 10).getARGB(), 0xff303030u);
    // x 93 lies on the chevron, so it differs from the body.
    EXPECT_NE (bodyAt (93, 10).getARGB(), 0xff303030u) << "the chevron";

    // After applyTheme with 1 the body is the box colour brightened by 0.6.
    look.applyTheme (look, 1);
    EXPECT_EQ (bodyAt (50, 10).getARGB(), juce::Colour (0xff303030).brighter (0.6f).getARGB());

    look.positionComboBoxText (box, label);
    // With the chevron the label is 90 wide from x 1, with a 2-pixel left border.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 0, 90, 20));
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (0, 2, 0, 0));

    shardex::test::restyle (box, [] (corvel::ControlStyle& s)
    {
        s.arrow = false;
        s.textAlignment = corvel::ControlStyle::TextAlignment::right;
    });
    look.positionComboBoxText (box, label);
    // Without the arrow the label takes the full 100 width.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 0, 100, 20));
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (bodyAt (93, 10), bodyAt (50, 10)) << "no chevron";

    shardex::test::restyle (box, [] (corvel::ControlStyle& s) { s.textAlignment = corvel::ControlStyle::TextAlignment::centred; });
    look.positionComboBoxText (box, label);
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);

    // A box of many items (the connection row's sources) opens in the columns it asks for.
    label.setSize (90, 18);
    shardex::test::restyle (box, [] (corvel::ControlStyle& s) { s.menuColumns = 3; });
    // Three requested columns give a minimum of three columns, a minimum width of 100 (the box's
    // width), item height 18 (the label's) and the box as target.
    auto options = look.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getMinimumNumColumns(), 3);
    EXPECT_EQ (options.getMinimumWidth(), 100);
    EXPECT_EQ (options.getStandardItemHeight(), 18);
    EXPECT_EQ (options.getTargetComponent(), &box);
    shardex::test::restyle (box, [] (corvel::ControlStyle& s) { s.menuColumns = 0; });
    // With menuColumns 0 JUCE's own options apply, whose maximum is one column.
    EXPECT_EQ (look.getOptionsForComboBoxPopupMenu (box, label).getMaximumNumColumns(), 1) << "JUCE's options";
}

TEST (ShardexLook, LabelFontsByStyleAndAncestor)
{
    ShardexLookAndFeel look;
    juce::Label plain, fixed, phase, inBox;
    plain.setSize (100, 20);
    fixed.setSize (100, 20);
    shardex::test::restyle (fixed, [] (corvel::ControlStyle& s) { s.fontHeight = 13.0f; });
    shardex::test::restyle (phase, [] (corvel::ControlStyle& s) { s.monospaced = true; });
    phase.setSize (100, 20);

    // A plain label 20 high gets 16, 0.8 of it; a fixed fontHeight of 13 overrides that.
    EXPECT_FLOAT_EQ (look.getLabelFont (plain).getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (look.getLabelFont (fixed).getHeight(), 13.0f);
    shardex::test::restyle (plain, [] (corvel::ControlStyle& s) { s.bold = true; });
    EXPECT_TRUE (look.getLabelFont (plain).getTypefaceStyle().containsIgnoreCase ("bold"));
    EXPECT_FLOAT_EQ (look.getLabelFont (phase).getHeight(), 14.0f) << "the flat font's height (0.7 x 20)";
    EXPECT_EQ (look.getLabelFont (phase).getTypefaceName(), "Noto Mono") << "an embedded face that has the phi";

    juce::ComboBox box;
    box.setSize (100, 20);
    box.addAndMakeVisible (inBox);
    inBox.setSize (90, 20);
    // Inside a combo box the same 20 height gives 15.
    EXPECT_FLOAT_EQ (look.getLabelFont (inBox).getHeight(), 15.0f);

    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
    juce::Label h, v;
    horizontal.addAndMakeVisible (h);
    vertical.addAndMakeVisible (v);
    h.setSize (40, 20);
    v.setSize (40, 20);
    // In a horizontal slider's box 20 gives 18; in a vertical one, 0.95 of 14, the flat font's
    // height for 20.
    EXPECT_FLOAT_EQ (look.getLabelFont (h).getHeight(), 18.0f);
    EXPECT_FLOAT_EQ (look.getLabelFont (v).getHeight(), 0.95f * 14.0f);
}

TEST (ShardexLook, CallOutBoxHasNoBorderAndNoArrow)
{
    ShardexLookAndFeel look;
    juce::Component parent, content;
    parent.setSize (300, 300);
    content.setSize (60, 40);
    juce::CallOutBox box (content, { 100, 100, 10, 10 }, &parent);
    // The border is 0 for this box.
    EXPECT_EQ (look.getCallOutBoxBorderSize (box), 0);

    box.setSize (100, 80);
    juce::Path arrowed;
    arrowed.addRectangle (10.0f, 10.0f, 80.0f, 60.0f);
    // The triangle above the rectangle is an arrow in the path; drawing must leave that area
    // empty.
    arrowed.addTriangle (40.0f, 10.0f, 50.0f, 0.0f, 60.0f, 10.0f);
    juce::Image cache;
    auto image = drawOn (100, 80, transparent, [&] (juce::Graphics& g) { look.drawCallOutBoxBackground (box, g, arrowed, cache); });

    // The body is the panel background contrasted by 0.05.
    const auto panel = look.findColour (corvel::colourIds::panelBackground).contrasting (0.05f);
    EXPECT_EQ (argbAt (image, 50, 30), panel.getARGB());
    EXPECT_EQ (image.getPixelAt (50, 1).getAlpha(), 0) << "no arrow";
    // The cache image passed in is filled by the draw.
    EXPECT_TRUE (cache.isValid()) << "the shadow is kept for the next paint";
}

TEST (ShardexLook, HeaderLogosAndFooterTooltipLineAreAdjusted)
{
    shardex::test::EditorControlRig rig;
    shardex::test::OpenEditor editor (*rig.processor);
    corvel::CorvelFlatLookAndFeel flat;
    ShardexLookAndFeel look;

    juce::TextButton b[12];
    // Lays out the open editor's header with the given look and returns the two logos' bounds.
    auto layOut = [&] (corvel::CorvelLookAndFeel& l)
    {
        l.layoutPluginHeader (editor->getHeader(), b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], &b[10]);
        return std::pair (b[0].getBounds(), b[1].getBounds());
    };

    const auto [left, right] = layOut (flat);
    // A right logo taller than 10 makes t at least 1.
    ASSERT_GT (right.getHeight(), 10);
    const auto [newLeft, newRight] = layOut (look);
    // Moved right by half its height and a fifth higher; where that sticks out of the header,
    // narrowed around the same centre so that it ends at the header's right edge.
    const int t = (int) (0.1f * (float) right.getHeight());
    const juce::Rectangle<int> moved (right.getX() + right.getHeight() / 2, right.getY() - t, right.getWidth(),
                                      right.getHeight() + 2 * t);
    const int headerWidth = editor->getHeader().getWidth();
    // Checked so that the narrowing around the same centre is what the next lines test.
    ASSERT_GT (moved.getRight(), headerWidth);
    EXPECT_EQ (newRight.getCentreX(), moved.getCentreX());
    // Only x and width changed: y and height are those of moved.
    EXPECT_EQ (newRight.withWidth (moved.getWidth()).withX (moved.getX()), moved);
    EXPECT_EQ (newRight.getRight(), headerWidth);
    EXPECT_EQ (newLeft, juce::Rectangle<int> (left.getX(), left.getY() + 2 * t, left.getWidth(), left.getHeight() - 4 * t));

    juce::Component tooltipLine;
    auto footer = [&] (corvel::CorvelLookAndFeel& l)
    {
        l.layoutPluginFooter (editor->getFooter(), tooltipLine, b[0], b[1], b[2], b[3], b[4]);
        return tooltipLine.getBounds();
    };

    const auto line = footer (flat);
    ASSERT_GT (line.getWidth(), 0);
    // A fifth wider, but not into the place of the MIDI map and learn buttons (b[1], b[2]).
    const auto wider = footer (look);
    // Worked: a 700-wide line would become 840, but stops at b[1]'s x if that is smaller, say 751.
    EXPECT_EQ (wider, line.withWidth (juce::jmin (juce::roundToInt (1.2f * (float) line.getWidth()), b[1].getX())));
    EXPECT_GT (wider.getWidth(), line.getWidth());
    EXPECT_FALSE (wider.intersects (b[1].getBounds()) || wider.intersects (b[2].getBounds()));
}
