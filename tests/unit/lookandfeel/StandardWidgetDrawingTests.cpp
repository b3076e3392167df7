// How the framework look draws JUCE's own widgets: buttons, tick boxes, popup menus, file
// rows, the caret, progress bars, title-bar buttons, resizers, table headers and call-outs.
// Sampled offscreen, inside shapes only (never on glyphs).

#include "unit/support/LookTestSupport.h"
#include "unit/support/Restyle.h"

#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/CorvelLookAndFeel_DocumentWindowButton.h"

#include <gtest/gtest.h>

using corvel::CorvelLookAndFeel;
using shardex::test::drawOn;
using shardex::test::findDescendant;
using shardex::test::nearColour;

namespace
{
// White background used as the reference for "nothing was drawn here" in most samples below.
const juce::Colour white = juce::Colours::white;

/** Records the tick boxes a toggle button asks for. */
struct TickBoxRecorder : CorvelLookAndFeel
{
    // Draws nothing and only records the box geometry, so the toggle-button tests can measure
    // where and how big drawToggleButton makes the box.
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool, bool, bool, bool) override
    {
        boxes.push_back ({ x, y, w, h });
    }

    // One rectangle per drawTickBox call, in call order; the toggle test indexes them 0 to 3.
    std::vector<juce::Rectangle<float>> boxes;
};

// Counts pixels in the half-open area (right and bottom edges excluded) for which the predicate
// holds; the area must lie inside the image.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> matches)
{
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += matches (image.getPixelAt (x, y)) ? 1 : 0;

    return n;
}
}

// At size 20 the tick spans 16 by 14 starting at (2, 3), so width and height are scaled separately
// instead of to one aspect ratio.
TEST (StandardWidgets, TickShapeFillsItsBoxWithoutKeepingProportions)
{
    CorvelLookAndFeel look;
    const auto bounds = look.getTickShape (20.0f).getBounds();
    EXPECT_NEAR (bounds.getX(), 2.0f, 0.01f);
    EXPECT_NEAR (bounds.getY(), 3.0f, 0.01f);
    EXPECT_NEAR (bounds.getWidth(), 16.0f, 0.01f);
    EXPECT_NEAR (bounds.getHeight(), 14.0f, 0.01f);
}

TEST (StandardWidgets, TextButtonBackgroundByState)
{
    CorvelLookAndFeel look;
    const juce::Colour base (0xff3070b0);

    struct Case { const char* what; bool enabled, highlighted, down; juce::Colour fill; };
    // Every state starts from the base with its saturation scaled by 0.9; hover and press move it
    // away with contrasting by 0.1 and 0.2, and a disabled button halves its alpha to 128.
    const Case cases[] = {
        { "rest", true, false, false, base.withMultipliedSaturation (0.9f) },
        { "under the mouse", true, true, false, base.withMultipliedSaturation (0.9f).contrasting (0.1f) },
        { "pressed", true, true, true, base.withMultipliedSaturation (0.9f).contrasting (0.2f) },
        { "disabled", false, false, false, base.withMultipliedSaturation (0.9f).withAlpha ((juce::uint8) 128) },
    };

    for (auto& c : cases)
    {
        juce::TextButton button ("b");
        button.setBounds (0, 0, 40, 20);
        button.setEnabled (c.enabled);

        // Drawn on transparent black, so the centre pixel is the button fill alone, compared
        // within a tolerance of 2.
        auto image = drawOn (40, 20, juce::Colours::transparentBlack, [&] (juce::Graphics& g)
        {
            look.drawButtonBackground (g, button, base, c.highlighted, c.down);
        });

        EXPECT_TRUE (nearColour (image.getPixelAt (20, 10), c.fill, 2)) << c.what << ": " << image.getPixelAt (20, 10).toDisplayString (true);
    }

    // A transparent background gets no fill, but still its outline, in the context's colour.
    juce::TextButton button ("b");
    button.setBounds (0, 0, 40, 20);
    auto image = drawOn (40, 20, white, [&] (juce::Graphics& g) { look.drawButtonBackground (g, button, {}, false, false); });
    // The centre stays white, but the left edge at x = 0 is darker than brightness 0.9, which is
    // where the outline runs.
    EXPECT_EQ (image.getPixelAt (20, 10), white);
    EXPECT_LT (image.getPixelAt (0, 10).getBrightness(), 0.9f);
}

TEST (StandardWidgets, TickBoxInteriorAndCross)
{
    CorvelLookAndFeel look;
    juce::Component owner;

    // 90 pixels for the 9-unit box: the box runs from (0, 15) to (60, 75); its diagonals cross at (30, 45).
    struct Case { const char* what; bool ticked, enabled, down; juce::Colour interior, centre; };
    const juce::Colour rest (0xffe5e5ff), pressed (0xffb3b3ff), disabled (0xfffbfbfb);
    const Case cases[] = {
        { "rest", false, true, false, rest, rest },
        { "pressed", false, true, true, pressed, pressed },
        { "disabled", false, false, false, disabled, disabled },
        { "ticked", true, true, false, rest, juce::Colours::black },
        { "ticked and disabled", true, false, false, disabled, juce::Colours::grey },
    };

    // (30, 20) lies inside the box above the cross, so it shows only the interior fill; (30, 45)
    // is where the diagonals meet, which only a tick darkens (black when enabled, grey when
    // disabled).
    for (auto& c : cases)
    {
        auto image = drawOn (90, 90, white, [&] (juce::Graphics& g)
        {
            look.drawTickBox (g, owner, 0.0f, 0.0f, 90.0f, 90.0f, c.ticked, c.enabled, false, c.down);
        });

        EXPECT_TRUE (nearColour (image.getPixelAt (30, 20), c.interior)) << c.what << ": " << image.getPixelAt (30, 20).toDisplayString (true);
        EXPECT_TRUE (nearColour (image.getPixelAt (30, 45), c.centre)) << c.what << ": " << image.getPixelAt (30, 45).toDisplayString (true);
        // Although 90 pixels of width were given, x = 75 is past the box's right edge at 60, so
        // the area there must stay untouched.
        EXPECT_EQ (image.getPixelAt (75, 45), white) << c.what << ": nothing right of the 6-unit box";
    }
}

TEST (StandardWidgets, ToggleButtonBoxGrowsUnderTheMouse)
{
    TickBoxRecorder look;
    juce::ToggleButton labelled ("Freeze"), bare;
    labelled.setBounds (0, 0, 200, 40);
    bare.setBounds (0, 0, 50, 30);

    // The graphics context exists only because drawToggleButton needs one; the recorder draws
    // nothing into it.
    juce::Graphics g (juce::Image (juce::Image::ARGB, 200, 40, true));

    // Text of 20 pixels and a box of 22, at 95 % at rest and 100 % under the mouse.
    look.drawToggleButton (g, labelled, false, false);
    look.drawToggleButton (g, labelled, true, false);
    ASSERT_EQ (look.boxes.size(), 2u);
    // 22 pixels at 95 % gives 20.9 at rest; the box starts 4 pixels in and is centred on the
    // 40-pixel height at y = 20.
    EXPECT_FLOAT_EQ (look.boxes[0].getWidth(), 0.95f * 22.0f);
    EXPECT_FLOAT_EQ (look.boxes[0].getX(), 4.0f);
    EXPECT_FLOAT_EQ (look.boxes[0].getCentreY(), 20.0f);
    // The second call had the mouse over it, so the box grows to the full 22 pixels.
    EXPECT_FLOAT_EQ (look.boxes[1].getWidth(), 22.0f);

    // Without text the box is centred, 85 % of the smaller side.
    look.drawToggleButton (g, bare, false, false);
    // Without text the box is based on the smaller side: 30 by 0.85 is 25.5, then 0.95 at rest
    // gives 24.225, centred at (25, 15) in the 50 by 30 button.
    EXPECT_FLOAT_EQ (look.boxes[2].getWidth(), 0.95f * 0.85f * 30.0f);
    EXPECT_FLOAT_EQ (look.boxes[2].getCentreX(), 25.0f);
    EXPECT_FLOAT_EQ (look.boxes[2].getCentreY(), 15.0f);

    // A disabled button reads no hover.
    labelled.setEnabled (false);
    // Disabled, the hover flag passed as true is ignored and the box stays at the 95 % rest size
    // of 20.9.
    look.drawToggleButton (g, labelled, true, false);
    EXPECT_FLOAT_EQ (look.boxes[3].getWidth(), 0.95f * 22.0f);
}

TEST (PopupMenuDrawing, IdealItemSizes)
{
    CorvelLookAndFeel look;
    const auto font11 = look.getPopupMenuFont();
    auto widthOf = [] (const juce::Font& f, const char* text) { return (int) std::ceil (f.getStringWidthFloat (text)); };

    struct Case { const char* what; const char* text; bool separator; int standard, editorHeight, width, height; };
    // A separator is 50 wide and 10 high, or 12 when a standard height of 24 is given; a text item
    // without a standard height is exactly its text width and 12 high, while a standard height
    // adds width (60 at 24, 32 at 13).
    const Case cases[] = {
        { "separator", "", true, 0, 100, 50, 10 },
        { "separator, standard height", "", true, 24, 100, 50, 12 },
        { "free height", "Load preset", false, 0, 100, widthOf (font11, "Load preset"), 12 },
        { "standard height", "Load preset", false, 24, 100, widthOf (font11, "Load preset") + 60, 24 },
        { "font capped by the standard height", "Load preset", false, 13, 700,
          widthOf (font11.withHeight (10.0f), "Load preset") + 32, 13 },
    };

    for (auto& c : cases)
    {
        // editorHeight is a public field changed per case; in the last case it is 700, yet the
        // font used is 10 high, capped by the standard height of 13.
        look.editorHeight = c.editorHeight;
        // Outputs start at -1 so a call that leaves one unwritten cannot pass.
        int w = -1, h = -1;
        look.getIdealPopupMenuItemSize (c.text, c.separator, c.standard, w, h);
        EXPECT_EQ (w, c.width) << c.what;
        EXPECT_EQ (h, c.height) << c.what;
    }
}

TEST (PopupMenuDrawing, ItemBandsSeparatorAndSectionHeader)
{
    CorvelLookAndFeel look;
    const juce::Colour band (0xff4080c0);
    // The highlight colour is set explicitly so the band can be recognised at the sampled pixel.
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, band);

    auto item = [&look] (bool highlighted, bool ticked, bool separator)
    {
        return drawOn (120, 20, white, [&] (juce::Graphics& g)
        {
            look.drawPopupMenuItem (g, { 0, 0, 120, 20 }, separator, true, highlighted, ticked, false, "Item", {}, nullptr,
                                    nullptr);
        });
    };

    // Sampled at the right end, clear of the text.
    EXPECT_EQ (item (false, false, false).getPixelAt (115, 10), white);
    // A highlighted item gets the band at alpha 0x33 over the white background, within a tolerance
    // of 1.
    EXPECT_TRUE (nearColour (item (true, false, false).getPixelAt (115, 10), white.overlaidWith (band.withAlpha ((juce::uint8) 0x33)), 1));
    // A ticked item gets the band at full strength, except for its top row.
    EXPECT_EQ (item (false, true, false).getPixelAt (115, 10), band);
    EXPECT_EQ (item (false, true, false).getPixelAt (115, 0), white) << "the band leaves a pixel at the edge";

    // The separator is one line across the middle (y = H / 2 - 1), 2 pixels in from either end.
    auto separator = item (false, false, true);
    // For H = 20 the separator sits at y = 9; the rows just above and below stay white.
    EXPECT_NE (separator.getPixelAt (60, 9), white);
    EXPECT_EQ (separator.getPixelAt (60, 8), white);
    EXPECT_EQ (separator.getPixelAt (60, 10), white);
    // x = 1 is inside the 2-pixel inset at the left end, so the separator does not reach it.
    EXPECT_EQ (separator.getPixelAt (1, 9), white);

    // A section header's band runs from 0.1 H to 0.9 H.
    look.setColour (0x0c323dea, juce::Colours::red);
    auto header = drawOn (120, 20, white, [&] (juce::Graphics& g) { look.drawPopupMenuSectionHeader (g, { 0, 0, 120, 20 }, "Banks"); });
    // For H = 20, 0.1 H is 2 and 0.9 H is 18, so rows 2 to 17 are red and rows 1 and 18 stay
    // white.
    EXPECT_EQ (header.getPixelAt (115, 1), white);
    EXPECT_EQ (header.getPixelAt (115, 2), juce::Colours::red);
    EXPECT_EQ (header.getPixelAt (115, 17), juce::Colours::red);
    EXPECT_EQ (header.getPixelAt (115, 18), white);
}

namespace
{
/** A file tree to draw rows for: its component properties and colours are the display's. */
struct FileRowDisplay
{
    // Members are built in declaration order and destroyed in reverse: the list needs the thread
    // and the tree needs the list, so this order keeps each one alive while the next uses it.
    juce::TimeSliceThread thread { "rows" };
    juce::DirectoryContentsList list { nullptr, thread };
    juce::FileTreeComponent tree { list };

    // Draws one row on white with the fixed name "a", a size and a date string, no icon and index
    // 0, styled by the tree.
    juce::Image row (CorvelLookAndFeel& look, int width, int height, bool directory, bool selected)
    {
        return drawOn (width, height, white, [&] (juce::Graphics& g)
        {
            look.drawFileBrowserRow (g, width, height, {}, "a", nullptr, "123 KB", "1 Jan 2024 10:00", directory, selected, 0,
                                     tree);
        });
    }
};

// Text drawn on white is what falls below brightness 0.8, so this counts the pixels that text
// touched.
int darkPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    return countPixels (image, area, [] (juce::Colour c) { return c.getBrightness() < 0.8f; });
}
}

TEST (FileBrowserRows, SizeAndDateFromFourHundredAndFiftyOnePixels)
{
    CorvelLookAndFeel look;
    FileRowDisplay display;

    // The right 30 % holds the size and the date, or nothing.
    auto rightPart = [] (int width) { return juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (0.7f * (float) width), 0, width, 24); };

    // At 450 pixels the right part stays blank; one pixel wider it gets text; a folder row at 451
    // still gets none.
    EXPECT_EQ (darkPixels (display.row (look, 450, 24, false, false), rightPart (450)), 0);
    EXPECT_GT (darkPixels (display.row (look, 451, 24, false, false), rightPart (451)), 0);
    EXPECT_EQ (darkPixels (display.row (look, 451, 24, true, false), rightPart (451)), 0) << "folders show no size";
}

TEST (FileBrowserRows, SelectionBandIsVisibleOnEveryRowHeight)
{
    CorvelLookAndFeel look;
    FileRowDisplay display;
    const juce::Colour highlight (0xff336699);
    display.tree.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, highlight);

    // Sampled right of the short name.
    EXPECT_EQ (display.row (look, 300, 40, false, true).getPixelAt (250, 20), highlight);
    // On a 40-pixel row the band starts 2 pixels down, so y = 1 stays white.
    EXPECT_EQ (display.row (look, 300, 40, false, true).getPixelAt (250, 1), white) << "inset by 2 like the icon";
    EXPECT_EQ (display.row (look, 300, 20, false, true).getPixelAt (250, 10), highlight);
    // Even a 3-pixel row still shows the band at y = 1, so the 2-pixel inset must not remove the
    // whole band on very short rows.
    EXPECT_EQ (display.row (look, 300, 3, false, true).getPixelAt (250, 1), highlight);
    EXPECT_EQ (display.row (look, 300, 20, false, false).getPixelAt (250, 10), white);
}

TEST (FileBrowserRows, FolderIconFollowsTheDisplaysStyle)
{
    CorvelLookAndFeel look;
    FileRowDisplay display;

    auto iconOf = [&] (int style)
    {
        // Changes the tree's folder icon style, then copies the left 48 by 32 pixels where the
        // icon is drawn; createCopy separates the clip from the row image it was cut from.
        shardex::test::restyle (display.tree, [style] (corvel::ControlStyle& s) { s.folderIconStyle = style; });
        return display.row (look, 300, 32, true, false).getClippedImage ({ 0, 0, 48, 32 }).createCopy();
    };

    // Compares pixel by pixel using a's size; both images are always 48 by 32 here.
    auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    const auto plain = iconOf (0);
    // Style 7 must look exactly like style 0, while each of styles 1 to 3 must draw a different
    // icon.
    EXPECT_TRUE (same (iconOf (7), plain)) << "an unknown style is the plain folder";

    for (int style = 1; style <= 3; ++style)
        EXPECT_FALSE (same (iconOf (style), plain)) << style;
}

TEST (FileBrowserLayout, PlacesPathUpButtonListAndReadOnlyNameBox)
{
    CorvelLookAndFeel look;
    // A folder of its own in the temp directory gives the browser a real, empty location to list.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("shardex-browser-layout");
    folder.createDirectory();

    {
        juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                                | juce::FileBrowserComponent::filenameBoxIsReadOnly,
                                            folder, nullptr, nullptr);
        browser.setLookAndFeel (&look);
        browser.setSize (600, 400);

        juce::Button* up = nullptr;
        juce::TextEditor* nameBox = nullptr;
        juce::ComboBox* pathBox = nullptr;

        // Finds the children by type; if there were several of one type the last would win, and
        // each must be present for the checks below.
        for (auto* child : browser.getChildren())
        {
            if (auto* b = dynamic_cast<juce::DrawableButton*> (child))
                up = b;
            if (auto* t = dynamic_cast<juce::TextEditor*> (child))
                nameBox = t;
            if (auto* c = dynamic_cast<juce::ComboBox*> (child))
                pathBox = c;
        }

        ASSERT_NE (up, nullptr);
        ASSERT_NE (nameBox, nullptr);
        ASSERT_NE (pathBox, nullptr);
        EXPECT_EQ (up->getName(), "up");
        // The path box and the up button share the top row, 22 high at y = 4: 8 + 528 = 536, a
        // 6-pixel gap to 542, and 542 + 50 = 592, which leaves 8 pixels at the right of 600. The
        // name box ends at 374 + 22 = 396, 4 pixels above the bottom.
        EXPECT_EQ (pathBox->getBounds(), juce::Rectangle<int> (8, 4, 528, 22));
        EXPECT_EQ (up->getBounds(), juce::Rectangle<int> (542, 4, 50, 22));
        EXPECT_EQ (nameBox->getBounds(), juce::Rectangle<int> (38, 374, 254, 22));
        // With the read-only flag the name box shows no caret and offers no popup menu.
        EXPECT_FALSE (nameBox->isCaretVisible());
        EXPECT_FALSE (nameBox->isPopupMenuEnabled());

        // The look is detached while the browser still exists, inside the inner scope so the
        // browser is gone before its folder is deleted.
        browser.setLookAndFeel (nullptr);
    }

    folder.deleteRecursively();
}

TEST (StandardWidgets, CaretIsOnePixelWide)
{
    CorvelLookAndFeel look;
    juce::TextEditor editor;
    // Held in a unique_ptr so the caret is deleted at the end of the test.
    std::unique_ptr<juce::CaretComponent> caret (look.createCaretComponent (&editor));

    ASSERT_NE (dynamic_cast<CorvelLookAndFeel::MyCaretComponent*> (caret.get()), nullptr);
    // Asked for a caret 3 wide, the caret keeps the position and height but is 1 pixel wide.
    caret->setCaretPosition ({ 10, 5, 3, 14 });
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (10, 5, 1, 14));
}

TEST (StandardWidgets, AnUnfocusedEditorsCaretIsHidden)
{
    CorvelLookAndFeel look;
    juce::TextEditor editor;
    editor.setLookAndFeel (&look);
    editor.setBounds (0, 0, 200, 30);
    editor.setText ("Glass Rain");
    editor.setCaretPosition (4);

    // The editor creates its caret through the look, so it is found among the editor's
    // descendants; the editor never gets focus, so the caret must be hidden.
    auto* caret = findDescendant<CorvelLookAndFeel::MyCaretComponent> (editor);

    ASSERT_NE (caret, nullptr);
    EXPECT_FALSE (caret->isVisible());
    editor.setLookAndFeel (nullptr);
}

TEST (ProgressBarDrawing, RoundedFillStripesAndSquareBars)
{
    CorvelLookAndFeel look;
    // The bar reads value; the drawing below is given its progress directly instead.
    double value = 0.25;
    juce::ProgressBar bar (value);
    const juce::Colour background (0xff203040), foreground (0xffe0c020);
    bar.setColour (juce::ProgressBar::backgroundColourId, background);
    bar.setColour (juce::ProgressBar::foregroundColourId, foreground);

    auto draw = [&] (juce::LookAndFeel& l, int w, int h, double progress)
    {
        return drawOn (w, h, white, [&] (juce::Graphics& g) { l.drawProgressBar (g, bar, w, h, progress, {}); });
    };

    // 100 by 20 at a quarter: 25 pixels of foreground, rounded by 4.
    auto quarter = draw (look, 100, 20, 0.25);
    // A quarter of 100 is 25 pixels: x = 12 and 23 are inside the fill, 27 is past it, and the
    // corner pixel stays white because of the rounding.
    EXPECT_EQ (quarter.getPixelAt (12, 10), foreground);
    EXPECT_EQ (quarter.getPixelAt (23, 10), foreground);
    EXPECT_EQ (quarter.getPixelAt (27, 10), background);
    EXPECT_EQ (quarter.getPixelAt (0, 0), white) << "rounded corner";
    EXPECT_TRUE (look.isProgressBarOpaque (bar));

    // Indeterminate: stripes of period 40 on a 20-pixel bar.
    auto stripes = draw (look, 200, 20, -1.0);
    int changes = 0;

    // Comparing x with x + 40 for x from 10 to 149 stays inside the 200-pixel bar and proves a
    // 40-pixel period; more than 4 colour changes shows there really are stripes.
    for (int x = 10; x < 150; ++x)
    {
        EXPECT_EQ (stripes.getPixelAt (x, 10), stripes.getPixelAt (x + 40, 10)) << x;
        changes += stripes.getPixelAt (x, 10) != stripes.getPixelAt (x + 1, 10) ? 1 : 0;
    }

    EXPECT_GT (changes, 4);

    // A square bar is JUCE's own drawing.
    juce::LookAndFeel_V2 v2;
    // At 20 by 20 the bar is square, so it must match LookAndFeel_V2 pixel for pixel; ASSERT stops
    // at the first mismatch instead of reporting all 400.
    auto ours = draw (look, 20, 20, 0.5), juces = draw (v2, 20, 20, 0.5);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (ours.getPixelAt (x, y), juces.getPixelAt (x, y)) << x << ", " << y;
}

TEST (WindowButtons, ThreeKindsDrawnAsCircles)
{
    CorvelLookAndFeel look;
    // Button type 3 gives no button; types 1, 2 and 4 give the three named kinds.
    EXPECT_EQ (std::unique_ptr<juce::Button> (look.createDocumentWindowButton (3)), nullptr);

    const std::pair<int, const char*> kinds[] = { { 1, "minimise" }, { 2, "maximise" }, { 4, "close" } };

    for (auto& [type, name] : kinds)
    {
        std::unique_ptr<juce::Button> button (look.createDocumentWindowButton (type));
        ASSERT_NE (dynamic_cast<corvel::CorvelLookAndFeel_DocumentWindowButton*> (button.get()), nullptr) << name;
        EXPECT_EQ (button->getName(), name);
    }

    // 30 pixels: a circle of radius 10 at (5, 5); the symbol within 11 pixels at the centre.
    std::unique_ptr<juce::Button> owner (look.createDocumentWindowButton (4));
    auto* close = dynamic_cast<corvel::CorvelLookAndFeel_DocumentWindowButton*> (owner.get());
    close->setSize (30, 30);
    auto paint = [close] (bool highlighted, bool down)
    {
        return drawOn (30, 30, white, [&] (juce::Graphics& g) { close->paintButton (g, highlighted, down); });
    };

    const juce::Colour indianRed (0xffcd5c5c);
    // (15, 7) is inside the circle centred at 15 but more than 5.5 pixels above the centre, so it
    // shows the circle colour: indian red under the mouse, 0.2 darker when pressed.
    EXPECT_EQ (paint (true, true).getPixelAt (15, 7), indianRed.darker (0.2f));
    EXPECT_EQ (paint (true, false).getPixelAt (15, 7), indianRed);
    // The centre pixel belongs to the symbol, which is white over the highlighted circle.
    EXPECT_EQ (paint (true, false).getPixelAt (15, 15), juce::Colours::white);

    const auto rest = juce::Colours::grey.brighter (0.2f);
    EXPECT_EQ (paint (false, false).getPixelAt (15, 7), rest);
    EXPECT_EQ (paint (false, false).getPixelAt (15, 15), juce::Colour (0xff3c3c3c));

    close->setEnabled (false);
    // Disabled, the dark symbol is drawn at alpha 0x99 over the resting grey circle.
    EXPECT_TRUE (nearColour (paint (false, false).getPixelAt (15, 15), rest.overlaidWith (juce::Colour (0x993c3c3c)), 2));
}

TEST (WindowParts, ResizerBarsAreDrawnByTheirShape)
{
    CorvelLookAndFeel look;
    const auto mark = juce::Colour (0xff959595);
    // The hover band is the focused outline colour at alpha 0x99.
    const auto band = look.findColour (juce::TextEditor::focusedOutlineColourId).withAlpha ((juce::uint8) 0x99);

    auto bar = [&look] (int w, int h, bool vertical, bool over)
    {
        return drawOn (w, h, white, [&] (juce::Graphics& g) { look.drawStretchableLayoutResizerBar (g, w, h, vertical, over, false); });
    };

    // 100 by 8 is horizontal whatever its flag: a 12-pixel mark at y = 4.
    auto wide = bar (100, 8, true, false);
    // The mark is 12 pixels long centred at x = 50, so it covers 44 to 55; x = 40 and the row
    // above stay white.
    EXPECT_EQ (wide.getPixelAt (50, 4), mark);
    EXPECT_EQ (wide.getPixelAt (50, 3), white);
    EXPECT_EQ (wide.getPixelAt (40, 4), white);
    // With the mouse over it, the band covers (10, 3), far from the mark.
    EXPECT_TRUE (nearColour (bar (100, 8, true, true).getPixelAt (10, 3), white.overlaidWith (band)));

    auto tall = bar (8, 100, false, false);
    EXPECT_EQ (tall.getPixelAt (4, 50), mark);
    EXPECT_EQ (tall.getPixelAt (3, 50), white);

    // The hairline is half a pixel when the editor allows it.
    look.hiResDrawing = true;
    // With hiResDrawing on, the half-pixel hairline blends, so the mark pixel is no longer the
    // solid mark colour.
    EXPECT_NE (bar (100, 8, true, false).getPixelAt (50, 4), mark);
}

TEST (WindowParts, TableHeaderLinesAndSortTriangles)
{
    CorvelLookAndFeel look;
    // The outline colour is set to red only so the bottom line and column separators can be found.
    look.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    const auto fill = juce::Colour (0xff747474);

    juce::TableHeaderComponent header;
    header.setSize (200, 22);
    header.addColumn ("Bank", 1, 80);

    auto background = [&] { return drawOn (200, 22, white, [&] (juce::Graphics& g) { look.drawTableHeaderBackground (g, header); }); };

    auto one = background();
    // With one column there is no separator at x = 80; the bottom row y = 21 carries the line.
    EXPECT_EQ (one.getPixelAt (80, 10), fill) << "one column, no separator";
    EXPECT_EQ (one.getPixelAt (100, 21), juce::Colours::red) << "bottom line";

    header.addColumn ("Preset Name", 2, 120);
    auto two = background();
    // Adding a second column puts a separator at x = 80, the first column's right edge, while x =
    // 79 keeps the fill.
    EXPECT_EQ (two.getPixelAt (80, 10), juce::Colours::red);
    EXPECT_EQ (two.getPixelAt (79, 10), fill);

    // Sorted columns get a triangle at the right, pointing up forwards and down backwards.
    auto column = [&] (int flags)
    {
        return drawOn (100, 20, white, [&] (juce::Graphics& g) { look.drawTableHeaderColumn (g, header, "Bank", 1, 100, 20, false, false, flags); });
    };

    // The triangle is black at alpha 0x99 over white; an unsorted column leaves (88, 11) white.
    const auto shade = white.overlaidWith (juce::Colour (0x99000000));
    EXPECT_EQ (column (0).getPixelAt (88, 11), white);
    EXPECT_TRUE (nearColour (column (juce::TableHeaderComponent::sortedForwards).getPixelAt (88, 11), shade));
    // Pointing up, the triangle is wide at its base near y = 11 and narrow at the top, so (85, 8)
    // is missed; pointing down, that pixel is covered.
    EXPECT_EQ (column (juce::TableHeaderComponent::sortedForwards).getPixelAt (85, 8), white) << "narrow at the top";
    EXPECT_TRUE (nearColour (column (juce::TableHeaderComponent::sortedBackwards).getPixelAt (85, 8), shade));
}

TEST (WindowParts, CallOutShadowIsCachedOnce)
{
    CorvelLookAndFeel look;
    juce::Component parent, content;
    parent.setSize (400, 300);
    content.setSize (100, 50);
    juce::CallOutBox box (content, { 150, 100, 10, 10 }, &parent);

    juce::Path body;
    body.addRoundedRectangle (box.getLocalBounds().toFloat().reduced (20.0f), 9.0f);
    juce::Image cache;

    // The cache starts empty; the first draw fills it at the box's full local size, and the body
    // centre shows 0xfc242424 over white.
    auto image = drawOn (box.getWidth(), box.getHeight(), white, [&] (juce::Graphics& g) { look.drawCallOutBoxBackground (box, g, body, cache); });
    ASSERT_TRUE (cache.isValid());
    EXPECT_EQ (cache.getBounds(), box.getLocalBounds());
    EXPECT_TRUE (nearColour (image.getPixelAt (box.getWidth() / 2, box.getHeight() / 2), white.overlaidWith (juce::Colour (0xfc242424))));

    const auto* pixels = juce::Image::BitmapData (cache, juce::Image::BitmapData::readOnly).data;
    drawOn (box.getWidth(), box.getHeight(), white, [&] (juce::Graphics& g) { look.drawCallOutBoxBackground (box, g, body, cache); });
    // A second draw with the same cache must keep the same pixel buffer, so the shadow image is
    // not rebuilt.
    EXPECT_EQ (juce::Image::BitmapData (cache, juce::Image::BitmapData::readOnly).data, pixels);
}

TEST (WindowParts, TooltipBubbleAndCornerResizer)
{
    CorvelLookAndFeel look;

    auto tooltip = drawOn (200, 40, white, [&] (juce::Graphics& g) { look.drawTooltip (g, "Tip", 200, 40); });
    // (4, 20) lies inside the tooltip body; the corner pixel stays white because the body is
    // rounded and inset by a pixel.
    EXPECT_EQ (tooltip.getPixelAt (4, 20), look.findColour (juce::TooltipWindow::backgroundColourId));
    EXPECT_EQ (tooltip.getPixelAt (0, 0), white) << "rounded, inset by a pixel";

    struct Bubble : juce::BubbleComponent
    {
        // Fixed content size and an empty paint, so only the bubble's own background is drawn.
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::navy);
    // The body spans 5 to 95 across and 5 to 45 down, with the tip pointing at (50, 58); (50, 25)
    // is inside the body.
    auto speech = drawOn (100, 60, white, [&] (juce::Graphics& g) { look.drawBubble (g, bubble, { 50.0f, 58.0f }, { 5.0f, 5.0f, 90.0f, 40.0f }); });
    EXPECT_EQ (speech.getPixelAt (50, 25), juce::Colours::navy);

    // Brighter while the mouse is over it, not while it is dragged.
    auto brightest = [&look] (bool over, bool dragging)
    {
        // Drawn on black, so the brightest pixel measures how strongly the resizer lines are
        // drawn.
        auto image = drawOn (20, 20, juce::Colours::black, [&] (juce::Graphics& g) { look.drawCornerResizer (g, 20, 20, over, dragging); });
        float b = 0.0f;

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                b = juce::jmax (b, image.getPixelAt (x, y).getBrightness());

        return b;
    };

    EXPECT_GT (brightest (false, false), 0.1f);
    EXPECT_GT (brightest (true, false), brightest (false, false));
    // Dragging while over gives the same brightness as at rest, not the brighter hover look.
    EXPECT_FLOAT_EQ (brightest (true, true), brightest (false, false));
}
