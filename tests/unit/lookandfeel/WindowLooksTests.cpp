// The three looks of the framework editor's own windows and bars: the windows look (auxiliary
// windows, their frames and title bars, the release notes), the header look (header and
// footer bars) and the about-and-preferences look.

#include "unit/support/ColourTableFile.h"
#include "unit/support/LookTestSupport.h"

#include "lookandfeel/AboutAndPrefsLookAndFeel.h"
#include "lookandfeel/AnimatedComponent.h"
#include "lookandfeel/AnimatedToggleButton.h"
#include "lookandfeel/PluginHeaderLookAndFeel.h"
#include "lookandfeel/PluginWindowsLookAndFeel.h"
#include "lookandfeel/WindowsColourTable.h"

#include <gtest/gtest.h>

using corvel::AboutAndPrefsLookAndFeel;
using corvel::PluginHeaderLookAndFeel;
using corvel::PluginWindowsLookAndFeel;
using shardex::test::argbAt;
using shardex::test::drawOn;
using shardex::test::transparent;
using shardex::test::mouseEventOn;
using shardex::test::nearColour;

namespace
{
// The accent colour the looks are expected to carry. The tests compare looked-up colours and drawn
// pixels against it and against its darker and brighter forms.
const juce::Colour accent (0xff94b3d4);


/** How many pixels of the area are within one step of the colour in every channel. */
int countNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
{
    // Scans the half-open area row by row, so a 10 by 10 area checks exactly 100 pixels. An empty
    // area gives 0.
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += nearColour (image.getPixelAt (x, y), colour) ? 1 : 0;

    return count;
}

/** The pixel of the area that scores highest: where text covers a pixel fully. */
template <typename Score>
juce::Colour bestPixel (const juce::Image& image, juce::Rectangle<int> area, Score&& score)
{
    // Starts from the area's top-left pixel, so the result is always a real pixel of the image,
    // even for an empty area. Only a strictly higher score replaces it, so on a tie the first
    // pixel in scan order wins.
    auto best = image.getPixelAt (area.getX(), area.getY());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (score (image.getPixelAt (x, y)) > score (best))
                best = image.getPixelAt (x, y);

    return best;
}

juce::Colour mostOpaquePixel (const juce::Image& image, juce::Rectangle<int> area)
{
    // Scores by alpha. On a transparent picture, the winner is a pixel that a glyph covers fully,
    // so antialiased edges don't blur the colour being measured.
    return bestPixel (image, area, [] (juce::Colour c) { return c.getAlpha(); });
}

juce::Colour darkestPixel (const juce::Image& image, juce::Rectangle<int> area)
{
    // Negates the perceived brightness, so the highest score is the darkest pixel. Used where dark
    // text sits on a lighter background.
    return bestPixel (image, area, [] (juce::Colour c) { return -c.getPerceivedBrightness(); });
}
}

//==============================================================================
TEST (WindowLooks, ColourTablesAreTheOnesKeptInTheDataFiles)
{
    // Reads the expected id and ARGB rows from the data file. The size check stops the test early,
    // so a short file can't pass by comparing fewer ids.
    const auto windows = shardex::test::readColourTableFile ("windows_look_colours.txt");
    ASSERT_EQ (windows.size(), 26u);
    // The table built for the accent must equal the file's rows as a whole, not just contain them.
    EXPECT_EQ (shardex::test::asRows (corvel::getWindowsColourTable (accent)), windows);

    // Set after the flat table, so they win; the accent itself stays the flat one.
    PluginWindowsLookAndFeel look;

    // Each file colour must also be what the look itself returns. Each id is checked on its own,
    // so a failure prints that id in hex.
    for (auto& [id, argb] : windows)
        EXPECT_EQ (look.findColour (id).getARGB(), argb) << std::hex << id;

    EXPECT_EQ (look.findColour (0x0cdaa210).getARGB(), accent.getARGB());
    // An id missing from the data file falls through to the flat table. For toggle-button text
    // that is expected to be opaque black.
    EXPECT_EQ (look.findColour (juce::ToggleButton::textColourId).getARGB(), 0xff000000u) << "the flat table's";

    const auto header = shardex::test::readColourTableFile ("header_look_colours.txt");
    // The header look keeps a separate five-row table in its own file.
    ASSERT_EQ (header.size(), 5u);
    PluginHeaderLookAndFeel headerLook;

    for (auto& [id, argb] : header)
        EXPECT_EQ (headerLook.findColour (id).getARGB(), argb) << std::hex << id;

    EXPECT_EQ (headerLook.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xffff0000u)
        << "a highlighted item differs by its text colour only";

    // The about-and-preferences look is the windows look with accent highlights in menus.
    AboutAndPrefsLookAndFeel about;

    // The about look must return every windows-look colour unchanged. Any override it adds must
    // leave these ids alone.
    for (auto& [id, argb] : windows)
        EXPECT_EQ (about.findColour (id).getARGB(), argb) << std::hex << id;

    EXPECT_EQ (about.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), accent.getARGB());
}

TEST (WindowLooks, HeaderMenuFontGrowsWithTheEditorAndTheProductColoursReplaceTheDarkMenus)
{
    // The header menu font starts at height 11 in Montserrat while editorHeight has not been
    // assigned.
    PluginHeaderLookAndFeel look;
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 11.0f) << "before the editor's first resize";
    EXPECT_EQ (look.getPopupMenuFont().getTypefaceName(), "Montserrat");

    // Each pair fits editorHeight / 30. For example, 345 / 30 = 11.5, 600 / 30 = 20 and 900 / 30 =
    // 30, while 330 / 30 = 11 matches the starting height. The 1e-4 tolerance allows for float
    // rounding.
    for (auto [editorHeight, fontHeight] : { std::pair { 330, 11.0f }, { 345, 11.5f }, { 600, 20.0f }, { 900, 30.0f } })
    {
        // editorHeight is a public field of the look. Assigning it is enough; no component resize
        // is involved.
        look.editorHeight = editorHeight;
        EXPECT_NEAR (look.getPopupMenuFont().getHeight(), fontHeight, 1.0e-4f) << editorHeight;
    }

    // setMenuColours is called as a static of CorvelLookAndFeel and is given the look to change.
    // After a dark menu colour is applied, the five ids below must no longer match a fresh header
    // look.
    corvel::CorvelLookAndFeel::setMenuColours (look, juce::Colour (0xff202020));

    for (auto id : { 0x01000700, 0x01000900, 0x01000601, 0x01000600, 0x0c323dea })
        EXPECT_NE (look.findColour (id).getARGB(), PluginHeaderLookAndFeel().findColour (id).getARGB()) << std::hex << id;
}

//==============================================================================
TEST (WindowsLook, TextButtonsAreFilledAndRoundedWithWhiteText)
{
    PluginWindowsLookAndFeel look;
    juce::TextButton button ("Save"), connected ("Left");
    button.setBounds (0, 0, 80, 24);
    connected.setBounds (0, 0, 80, 24);
    // ConnectedOnLeft tells the look the button joins a neighbour on its left. The rounding test
    // below depends on it.
    connected.setConnectedEdges (juce::Button::ConnectedOnLeft);

    for (auto* b : { &button, &connected })
        b->setLookAndFeel (&look);

    const juce::Colour fill (0xff3c3c3c);
    // Draws only the background into a transparent 80 by 24 picture. Pixels outside the fill keep
    // zero alpha, so corners can be tested by alpha alone.
    auto background = [&] (juce::Button& b, bool highlighted, bool down)
    {
        return drawOn (80, 24, transparent, [&] (juce::Graphics& g)
                       { look.drawButtonBackground (g, b, fill, highlighted, down); });
    };

    const auto atRest = background (button, false, false);
    // Each state picks its own centre fill: at rest, saturation times 0.9; pressed, contrasting by
    // 0.2; highlighted, contrasting by 0.05.
    EXPECT_EQ (argbAt (atRest, 40, 12), fill.withMultipliedSaturation (0.9f).getARGB());
    EXPECT_LT (atRest.getPixelAt (40, 23).getAlpha(), 255) << "the fill ends half a pixel inside";
    EXPECT_EQ (atRest.getPixelAt (0, 0).getAlpha(), 0) << "rounded, radius 5";
    EXPECT_EQ (argbAt (background (button, false, true), 40, 12), fill.contrasting (0.2f).getARGB());
    EXPECT_EQ (argbAt (background (button, true, false), 40, 12), fill.contrasting (0.05f).getARGB());

    const auto joined = background (connected, false, false);
    // The joined button is square at its left corners, so (1, 1) is almost opaque. The free right
    // corner at (79, 0) stays clear.
    EXPECT_GT (joined.getPixelAt (1, 1).getAlpha(), 200) << "square where it joins its neighbour";
    EXPECT_EQ (joined.getPixelAt (79, 0).getAlpha(), 0) << "rounded on the free side";

    button.setEnabled (false);
    // Disabling halves the alpha, so the centre comes out at 128 of 255.
    EXPECT_EQ (background (button, false, false).getPixelAt (40, 12).getAlpha(), 128);

    // A button 24 pixels high gets an 18-pixel font, 0.75 of its height.
    EXPECT_FLOAT_EQ (look.getTextButtonFont (button, 24).getHeight(), 18.0f);
    // Read through the button, whose findColour falls back to its look; the look supplies white as
    // the text-off colour.
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffffffffu);
}

TEST (WindowsLook, ToggleButtonPlacesItsTickBoxAndTextByItsHeight)
{
    // Recorder overrides drawTickBox only to store the rectangle that drawToggleButton passes,
    // then draws as the base does. The picture stays the same, and the test can see where the box
    // was placed.
    struct Recorder : PluginWindowsLookAndFeel
    {
        void drawTickBox (juce::Graphics& g, juce::Component& c, float x, float y, float w, float h, bool ticked,
                          bool enabled, bool highlighted, bool down) override
        {
            box = { x, y, w, h };
            PluginWindowsLookAndFeel::drawTickBox (g, c, x, y, w, h, ticked, enabled, highlighted, down);
        }

        juce::Rectangle<float> box;
    } look;

    juce::ToggleButton toggle ("IIII");
    toggle.setBounds (0, 0, 100, 20);
    toggle.setLookAndFeel (&look);

    // A white background keeps untouched pixels white, so the strip count below can show where
    // nothing was drawn.
    const auto image = drawOn (100, 20, juce::Colours::white, [&] (juce::Graphics& g)
                               { look.drawToggleButton (g, toggle, false, false); });

    // Font 15, box round (13.5) = 14 (halves go to the even neighbour) at (5, 3).
    EXPECT_EQ (look.box, juce::Rectangle<float> (5.0f, 3.0f, 14.0f, 14.0f));

    // The text starts at 14 + round (7.5) = 22, in the black of the flat table.
    EXPECT_EQ (countNear (image, juce::Colours::white, { 19, 0, 3, 20 }), 60);
    // The strip just above, x 19 to 21 over 20 rows, holds 60 pixels that must all stay white; it
    // starts where the box ends (5 + 14 = 19). Here the darkest pixel from x 22, over a 20-pixel
    // width, must be below brightness 0.3, showing the text begins there.
    EXPECT_LT (darkestPixel (image, { 22, 0, 20, 20 }).getPerceivedBrightness(), 0.3f);
}

// A 16 by 16 toggle with the windows look, with its tick box drawn over the whole picture. draw
// passes the box's own enabled state, so setEnabled in a test changes what is drawn.
struct WindowsTickBox : ::testing::Test
{
    WindowsTickBox()
    {
        box.setBounds (0, 0, 16, 16);
        box.setLookAndFeel (&look);
    }

    juce::Image draw (bool ticked, bool highlighted = false, bool down = false)
    {
        return drawOn (16, 16, transparent, [&] (juce::Graphics& g)
                       { look.drawTickBox (g, box, 0.0f, 0.0f, 16.0f, 16.0f, ticked, box.isEnabled(), highlighted, down); });
    }

    // Looks for the check only in the inner 10 by 10 square from (3, 3), clear of the outline and
    // the top gradient.
    int checkPixels (const juce::Image& image, juce::Colour colour) { return countNear (image, colour, { 3, 3, 10, 10 }); }

    // box is declared after look, so it is destroyed first, while the look it points to still
    // exists.
    PluginWindowsLookAndFeel look;
    juce::ToggleButton box;
};

TEST_F (WindowsTickBox, UntickedHasAGradientBodyAndGreyOutlineTickedAnAccentBodyAndABlackCheck)
{
    // e = 2: the top eighth darkens from 0xffb9b9b9 to the body's 0xffdfdfdf.
    const auto unticked = draw (false);
    EXPECT_EQ (argbAt (unticked, 8, 8), 0xffdfdfdfu);
    EXPECT_EQ (argbAt (unticked, 8, 14), 0xffdfdfdfu);
    EXPECT_LT (unticked.getPixelAt (8, 1).getRed(), 0xdf);
    // Column 0 is the one-pixel grey outline, 0xff6f6f6f; the body at (8, 8) is 0xffdfdfdf.
    EXPECT_EQ (argbAt (unticked, 0, 8), 0xff6f6f6fu) << "outline";
    EXPECT_EQ (checkPixels (unticked, juce::Colours::black), 0) << "no check";
    EXPECT_EQ (argbAt (draw (false, true), 8, 8), 0xffe6e6e6u) << "highlighted";

    const auto ticked = draw (true);
    // When ticked, the inner square shows accent pixels and more than 4 black check pixels, and
    // the outline turns into the accent darkened by 0.4.
    EXPECT_GT (checkPixels (ticked, accent), 0);
    EXPECT_GT (checkPixels (ticked, juce::Colours::black), 4);
    EXPECT_EQ (argbAt (ticked, 0, 8), accent.darker (0.4f).getARGB()) << "outline";
    EXPECT_GT (checkPixels (draw (true, true), accent.brighter (0.2f)), 0) << "highlighted";

    // Any radio group id, 3 here, keeps a highlighted ticked box at the plain accent, so no
    // accent.brighter (0.2) pixels appear.
    box.setRadioGroupId (3);
    EXPECT_EQ (checkPixels (draw (true, true), accent.brighter (0.2f)), 0) << "radio buttons keep the accent";
}

TEST_F (WindowsTickBox, DisabledBoxesKeepShowingTheirStateAtHalfAlpha)
{
    box.setEnabled (false);

    const auto ticked = draw (true);
    // (1, 8) lies in the body just inside the outline, so its alpha shows the whole box drawn at
    // half strength.
    EXPECT_EQ (ticked.getPixelAt (1, 8).getAlpha(), 128) << "accent body at half alpha";
    EXPECT_GT (checkPixels (ticked, juce::Colour (0xff808080)), 4) << "a grey check";

    const auto unticked = draw (false);
    EXPECT_EQ (unticked.getPixelAt (8, 8).getAlpha(), 128);
    // The same 10 by 10 square as checkPixels, searched for the grey the disabled check would use.
    EXPECT_EQ (countNear (unticked, juce::Colour (0xff808080), { 3, 3, 10, 10 }), 0) << "no check";
}

TEST_F (WindowsTickBox, APressShowsTheStateTheClickWillGiveAndTheAnimatorGrowsTheCheck)
{
    // Pressed without an animator: the ticked box loses its check, the unticked one shows it.
    EXPECT_EQ (checkPixels (draw (true, false, true), juce::Colours::black), 0);
    // down is draw's last argument. A press shows the opposite state, so the pressed unticked box
    // shows its check (over 4 black pixels) while the pressed ticked one above shows none.
    EXPECT_GT (checkPixels (draw (false, false, true), juce::Colours::black), 4);

    // With the animator, the check of a box that toggles on click grows over the press.
    corvel::AnimatedToggleButton animated;
    animated.setBounds (0, 0, 16, 16);
    animated.setLookAndFeel (&look);
    // Attached with 120 and true, then pressed with the left button before any drawing, so the
    // first picture is taken at the very start of the press.
    animated.animator.attachTo (&animated, 120, true);
    animated.animator.mouseDown (mouseEventOn (animated, juce::ModifierKeys::leftButtonModifier));

    // Each picture is drawn ticked, enabled, not highlighted and not down. Only the animator's
    // progress can change the black-pixel count.
    auto blackPixels = [&]
    {
        const auto image = drawOn (16, 16, transparent, [&] (juce::Graphics& g)
                                   { look.drawTickBox (g, animated, 0.0f, 0.0f, 16.0f, 16.0f, true, true, false, false); });
        return checkPixels (image, juce::Colours::black);
    };

    std::vector<int> sizes { blackPixels() };

    // Three direct timerCallback calls step the animation without a running message loop, giving
    // four samples in all with the first.
    for (int tick = 0; tick < 3; ++tick)
    {
        animated.animator.timerCallback();
        sizes.push_back (blackPixels());
    }

    // The counts must start at 0, never fall from one sample to the next, and end above 4.
    EXPECT_EQ (sizes.front(), 0);
    EXPECT_TRUE (std::is_sorted (sizes.begin(), sizes.end())) << ::testing::PrintToString (sizes);
    EXPECT_GT (sizes.back(), 4);
}

//==============================================================================
TEST (WindowsLook, TextEditorsAreRoundedWithOneOutlineAndNoneWhenDisabled)
{
    PluginWindowsLookAndFeel look;
    juce::TextEditor editor;
    editor.setBounds (0, 0, 60, 20);
    editor.setLookAndFeel (&look);
    // The editor is marked opaque before drawing, so the test can see fillTextEditorBackground
    // clear that flag.
    editor.setOpaque (true);

    const auto background = drawOn (60, 20, transparent, [&] (juce::Graphics& g)
                                    { look.fillTextEditorBackground (g, 60, 20, editor); });
    EXPECT_FALSE (editor.isOpaque()) << "the rounded corners let the window through";
    // The body centre is 0xffe1e1e1, and the corner at (0, 0) is mostly clear.
    EXPECT_EQ (argbAt (background, 30, 10), 0xffe1e1e1u);
    EXPECT_LT (background.getPixelAt (0, 0).getAlpha(), 64) << "radius 3";

    // Drawn on white, so rows the outline doesn't touch read as pure white.
    auto outline = [&]
    {
        return drawOn (60, 20, juce::Colours::white, [&] (juce::Graphics& g) { look.drawTextEditorOutline (g, 60, 20, editor); });
    };

    // At normal resolution the line falls fully on row 0 and row 1 stays white, so exactly one
    // ring is drawn.
    EXPECT_EQ (argbAt (outline(), 30, 0), 0xffb7b7b7u) << "one pixel, inset by half";
    EXPECT_EQ (argbAt (outline(), 30, 1), 0xffffffffu);

    // hiResDrawing is a public flag on the look. With it set, row 0 is the outline blended half
    // with white, within 2 per channel, and row 1 still stays white.
    look.hiResDrawing = true;
    EXPECT_TRUE (nearColour (outline().getPixelAt (30, 0), juce::Colour (0xffb7b7b7).interpolatedWith (juce::Colours::white, 0.5f), 2))
        << "half a pixel on a high-resolution display, and no second ring while unfocused";
    EXPECT_EQ (argbAt (outline(), 30, 1), 0xffffffffu);

    editor.setEnabled (false);
    // A disabled editor gets no outline: row 0 stays white.
    EXPECT_EQ (argbAt (outline(), 30, 0), 0xffffffffu);
}

TEST (WindowsLook, ComboBoxHasALightBodyAndAnAccentArrowButton)
{
    PluginWindowsLookAndFeel look;
    juce::ComboBox box;
    box.setBounds (0, 0, 120, 24);
    box.setLookAndFeel (&look);

    // Draws a 120 by 24 box, not pressed, with the arrow button at x 100, y 0, 20 wide and 24
    // high.
    const auto image = drawOn (120, 24, transparent, [&] (juce::Graphics& g)
                               { look.drawComboBox (g, 120, 24, false, 100, 0, 20, 24, box); });

    // Going down the body column x 50: row 0 is the outline, row 12 the body, and row 23 a lighter
    // line under the outline.
    EXPECT_EQ (argbAt (image, 50, 12), 0xffdfdfdfu) << "body";
    EXPECT_EQ (argbAt (image, 50, 23), 0xffc5c5c5u) << "the light line below the outline";
    EXPECT_EQ (argbAt (image, 50, 0), 0xff6f6f6fu) << "outline";
    EXPECT_EQ (argbAt (image, 110, 3), accent.getARGB()) << "arrow button";
    EXPECT_TRUE (nearColour (image.getPixelAt (100, 12), accent.darker (0.4f).interpolatedWith (accent, 0.5f), 3))
        << "its frame, half covered by the button";
    // At x 100 the button meets the body, and row 0 there is fully opaque, so the button's left
    // corners are square.
    EXPECT_EQ (image.getPixelAt (100, 0).getAlpha(), 255) << "square on the left";
    // Column 110 is the button's centre (100 + 20 / 2). It shows black at rows 8 and 15 for the
    // two arrows, with accent between them at row 11.
    EXPECT_EQ (argbAt (image, 110, 8), 0xff000000u) << "upper arrow";
    EXPECT_EQ (argbAt (image, 110, 15), 0xff000000u) << "lower arrow";
    EXPECT_EQ (argbAt (image, 110, 11), accent.getARGB()) << "the gap between the arrows";

    box.setEnabled (false);
    const auto disabled = drawOn (120, 24, transparent, [&] (juce::Graphics& g)
                                  { look.drawComboBox (g, 120, 24, false, 100, 0, 20, 24, box); });
    // Disabling halves the alpha of the body as well.
    EXPECT_EQ (disabled.getPixelAt (50, 12).getAlpha(), 128);

    juce::Label label;
    look.positionComboBoxText (box, label);
    // The label sits one pixel in from the left and top. It is 99 wide, so it ends at x 100 where
    // the button starts, and 21 high, so it ends at 22, two short of the bottom.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 1, 99, 21));
}

TEST (WindowsLook, WindowFramesBordersAndResizers)
{
    PluginWindowsLookAndFeel look;
    juce::ResizableWindow window ("Browser", juce::Colour (0xff404040), false);

    auto background = drawOn (100, 60, transparent, [&] (juce::Graphics& g)
                              { look.fillResizableWindowBackground (g, 100, 60, {}, window); });
    // The fill uses the window's own background colour, with a clear corner at (0, 0).
    EXPECT_EQ (argbAt (background, 50, 30), 0xff404040u);
    EXPECT_EQ (background.getPixelAt (0, 0).getAlpha(), 0) << "rounded, radius 4";

    auto border = drawOn (100, 60, transparent, [&] (juce::Graphics& g)
                          { look.drawResizableWindowBorder (g, 100, 60, juce::BorderSize<int> (1), window); });
    EXPECT_EQ (argbAt (border, 50, 0), 0xff808080u) << "the grey line covers the background one";

    // With an empty BorderSize nothing is drawn: all 100 × 60 = 6000 pixels stay transparent.
    EXPECT_EQ (countNear (drawOn (100, 60, transparent, [&] (juce::Graphics& g)
                                  { look.drawResizableFrame (g, 100, 60, {}); }),
                          transparent, { 0, 0, 100, 60 }),
               6000)
        << "no borders, no frame";

    // A black background makes the light outer line show up as red above 0 at row 0, while the
    // inside stays black.
    auto frame = drawOn (100, 60, juce::Colours::black, [&] (juce::Graphics& g)
                         { look.drawResizableFrame (g, 100, 60, juce::BorderSize<int> (4)); });
    EXPECT_GT (frame.getPixelAt (50, 0).getRed(), 0) << "the light outer line";
    EXPECT_EQ (argbAt (frame, 50, 30), 0xff000000u) << "nothing drawn inside the borders";

    auto resizer = [&] (bool over)
    {
        return drawOn (16, 16, juce::Colours::white, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 16, 16, over, false); });
    };
    // At (14, 14), near the bottom-right, the resizer lays a faint dark overlay on the white, a
    // slightly different one when the mouse is over it. The top-left (2, 2) stays white.
    EXPECT_TRUE (nearColour (resizer (false).getPixelAt (14, 14), juce::Colours::white.overlaidWith (juce::Colour (0x1a000000))));
    EXPECT_TRUE (nearColour (resizer (true).getPixelAt (14, 14), juce::Colours::white.overlaidWith (juce::Colour (0x1a2a2a2a))));
    EXPECT_EQ (argbAt (resizer (false), 2, 2), 0xffffffffu);
}

TEST (WindowsLook, TitleBarIsARoundedGradientThatFollowsTheActiveState)
{
    PluginWindowsLookAndFeel look;
    juce::DocumentWindow window ("Presets", juce::Colour (0xffd3d3d3), juce::DocumentWindow::closeButton, false);

    // Each call draws a 300 by 24 bar with the text space from 0, 270 wide, and no icon. Only the
    // active flag changes between calls.
    auto titleBar = [&] (bool active)
    {
        return drawOn (300, 24, transparent, [&] (juce::Graphics& g)
                       { look.drawTitleBarAs (active, window, g, 300, 24, 0, 270, nullptr, false); });
    };

    const juce::Colour bg (0xffd3d3d3);
    const auto active = titleBar (true), inactive = titleBar (false);

    EXPECT_EQ (active.getPixelAt (0, 0).getAlpha(), 0) << "rounded at the top";
    EXPECT_EQ (active.getPixelAt (0, 23).getAlpha(), 255) << "square at the bottom";
    // The bar fades from the background at row 1 towards the background contrasted by 0.11
    // (active) or 0.05 (inactive) at the bottom row, within 3 per channel.
    EXPECT_TRUE (nearColour (active.getPixelAt (5, 23), bg.contrasting (0.11f), 3));
    EXPECT_TRUE (nearColour (inactive.getPixelAt (5, 23), bg.contrasting (0.05f), 3));
    EXPECT_TRUE (nearColour (active.getPixelAt (5, 1), bg, 3));

    // The name, centred, in the background contrasted by 0.7 (active) or 0.4 (inactive).
    // (The thin strokes of the name cover few pixels fully.)
    EXPECT_TRUE (nearColour (darkestPixel (active, { 100, 0, 100, 24 }), bg.contrasting (0.7f), 12));
    EXPECT_TRUE (nearColour (darkestPixel (inactive, { 100, 0, 100, 24 }), bg.contrasting (0.4f), 12));
    // The darkest pixel between x 5 and 84 stays bright (over 0.6), so the name is not drawn at
    // the left.
    EXPECT_GT (darkestPixel (active, { 5, 2, 80, 20 }).getPerceivedBrightness(), 0.6f) << "nothing at the left";

    window.setColour (juce::DocumentWindow::textColourId, juce::Colour (0xffff0000));
    // Setting textColourId on the window replaces the contrasted text colour. Scoring by red minus
    // green picks the pixel most covered by the red name.
    const auto red = bestPixel (titleBar (false), { 100, 0, 100, 24 },
                                [] (juce::Colour c) { return c.getRed() - c.getGreen(); });
    EXPECT_GT (red.getRed() - red.getGreen(), 200) << "a set text colour wins";

    // A bar of height 0 on a 300 by 10 picture leaves all 3000 pixels transparent.
    EXPECT_EQ (countNear (drawOn (300, 10, transparent, [&] (juce::Graphics& g)
                                  { look.drawTitleBarAs (true, window, g, 300, 0, 0, 270, nullptr, false); }),
                          transparent, { 0, 0, 300, 10 }),
               3000)
        << "a zero-sized bar draws nothing";
}

//==============================================================================
namespace
{
/** Two tabs of a bar at the top, drawn one by one into their own pictures. */
struct AboutTabs : ::testing::Test
{
    // Both tabs share the colour 0xff3060a0, and index -1 appends them in order. Tab 0 is made the
    // front one.
    AboutTabs()
    {
        bar.setLookAndFeel (&look);
        bar.setBounds (0, 0, 160, 24);
        bar.addTab ("Info", juce::Colour (0xff3060a0), -1);
        bar.addTab ("Prefs", juce::Colour (0xff3060a0), -1);
        bar.setCurrentTabIndex (0);
    }

    // Each call sets the tab to 80 by 24 at the origin, so both tabs draw into the same kind of
    // picture whatever their place in the bar.
    juce::Image draw (juce::TabBarButton& tab, bool over = false)
    {
        tab.setBounds (0, 0, 80, 24);
        return drawOn (80, 24, transparent, [&] (juce::Graphics& g) { look.drawTabButton (tab, g, over, false); });
    }

    AboutAndPrefsLookAndFeel look;
    // bar is declared after look, so it is destroyed while the look it uses still exists.
    juce::TabbedButtonBar bar { juce::TabbedButtonBar::TabsAtTop };
};
}

TEST_F (AboutTabs, TabsSitEdgeToEdgeAndShareOneSeparator)
{
    // Zero overlap means tabs sit edge to edge, which the single shared line below relies on.
    EXPECT_EQ (look.getTabButtonOverlap (24), 0);

    const juce::Colour outline = look.findColour (juce::TabbedButtonBar::tabOutlineColourId);
    const auto front = draw (*bar.getTabButton (0)), back = draw (*bar.getTabButton (1));

    for (auto* image : { &front, &back })
    {
        // Each tab draws only its right and top lines, so two neighbours share one separator at
        // their joint instead of doubling it.
        EXPECT_EQ (argbAt (*image, 79, 12), outline.getARGB()) << "right line";
        EXPECT_EQ (argbAt (*image, 40, 0), outline.getARGB()) << "top line";
        EXPECT_NE (argbAt (*image, 0, 12), outline.getARGB()) << "no left line";
        EXPECT_NE (argbAt (*image, 40, 23), outline.getARGB()) << "no bottom line";
    }

    EXPECT_EQ (argbAt (front, 3, 20), 0xff3060a0u) << "the front tab in its colour";
    EXPECT_EQ (argbAt (back, 3, 20), juce::Colour (0xff3060a0).darker (0.1f).getARGB()) << "the others darker, flat";

    // The area behind the front button gets outline rows at the top and bottom. Row 12 between
    // them is left fully zero.
    const auto behind = drawOn (160, 24, transparent, [&] (juce::Graphics& g) { look.drawTabAreaBehindFrontButton (bar, g, 160, 24); });
    EXPECT_EQ (argbAt (behind, 80, 0), outline.getARGB());
    EXPECT_EQ (argbAt (behind, 80, 23), outline.getARGB());
    EXPECT_EQ (argbAt (behind, 80, 12), 0u);

    // With hiResDrawing, the right line at column 79 is half width, so it blends half with the
    // back tab's darker fill.
    look.hiResDrawing = true;
    const auto fill = juce::Colour (0xff3060a0).darker (0.1f);
    EXPECT_TRUE (nearColour (draw (*bar.getTabButton (1)).getPixelAt (79, 12), fill.interpolatedWith (outline, 0.5f), 3))
        << "half-pixel lines";
}

TEST_F (AboutTabs, HoveredTabsBrightenAndDarkenTheirTextAndDisabledOnesFadeIt)
{
    // A tab outside any bar takes black or white against its colour (transparent: white).
    corvel::AnimatedComponent<juce::TabBarButton> loose ("Prefs", bar);
    loose.setLookAndFeel (&look);
    // An enter duration of 0 and one timerCallback after mouseEnter leave the hover fully applied
    // before the tab is drawn.
    loose.animator.attachTo (&loose, 120, true);
    loose.animator.setEnterDuration (0);
    loose.animator.mouseEnter (mouseEventOn (loose));
    loose.animator.timerCallback();

    // The text area is inset 2 pixels from the 80 by 24 tab.
    const juce::Rectangle<int> textArea (2, 2, 74, 20);
    const auto hovered = mostOpaquePixel (draw (loose, true), textArea);
    EXPECT_EQ (hovered.getAlpha(), 255);
    EXPECT_NEAR (hovered.getRed(), 170, 1) << "255 / 1.5, truncated";

    loose.setEnabled (false);
    // 0.3 × 0.3 × 255 = 22.95, expected as 23 within 1. The red staying within 12 of 255 shows the
    // hover darkening is not applied to a disabled tab.
    const auto disabled = mostOpaquePixel (draw (loose), textArea);
    EXPECT_NEAR (disabled.getAlpha(), 23, 1) << "0.3 of 0.3 of full";
    EXPECT_NEAR (disabled.getRed(), 255, 12) << "no hover while disabled";

    // In the bar, the look's own text colour; a hovered background tab gets the brighter fill.
    loose.setEnabled (true);
    auto& back = *bar.getTabButton (1);
    // A hovered back tab in the bar takes the back fill (darker by 0.1) made brighter by 0.2.
    EXPECT_EQ (argbAt (draw (back, true), 3, 20), juce::Colour (0xff3060a0).darker (0.1f).brighter (0.2f).getARGB());
}

TEST (AboutAndPrefsLook, WindowBackgroundIsDarkerInItsTopHalf)
{
    AboutAndPrefsLookAndFeel look;
    juce::ResizableWindow window ("About", juce::Colour (0xff606060), false);

    const auto image = drawOn (100, 200, transparent, [&] (juce::Graphics& g)
                               { look.fillResizableWindowBackground (g, 100, 200, {}, window); });
    // Row 50 lies in the top half of the 200-pixel window and is the background darkened by 0.15.
    // Row 150 in the bottom half keeps the plain colour.
    EXPECT_EQ (argbAt (image, 50, 50), juce::Colour (0xff606060).darker (0.15f).getARGB());
    EXPECT_EQ (argbAt (image, 50, 150), 0xff606060u);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // Row 99, the last of the top half, is not fully opaque at x 0, so the top half has rounded
    // lower corners of its own.
    EXPECT_LT (image.getPixelAt (0, 99).getAlpha(), 255) << "each half has its own corners";
    EXPECT_EQ (image.getPixelAt (0, 199).getAlpha(), 0);
}
