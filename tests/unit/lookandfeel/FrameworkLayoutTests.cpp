// Geometry and background drawing of the framework's own widgets through their look-and-feel
// interfaces: header and footer bars, confirm dialog, drag grid, list box rows.

#include "unit/support/BareProcessor.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/TestSupport.h"

#include "controls/ConfirmDialogComponent.h"
#include "editor/PluginEditor.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginHeaderComponent.h"
#include "lookandfeel/CorvelLookAndFeel.h"

#include <gtest/gtest.h>

using corvel::CorvelLookAndFeel;
using juce::Rectangle;
using shardex::test::drawOn;
using shardex::test::nearColour;

namespace
{
/** The header's eleven buttons (the twelfth, randomise, optional). */
struct HeaderButtons
{
    // Default-constructed, so each button keeps empty bounds until a layout call moves it; the
    // randomise check at the end of the header test depends on that.
    juce::TextButton leftLogo, rightLogo, name, previous, next, undo, redo, stateA, stateB, copy, randomize;

    // Passing false hands the look a null randomise button, so this struct's randomize is never
    // given bounds.
    void layOut (CorvelLookAndFeel& look, corvel::PluginHeaderComponent& header, bool withRandomize = true)
    {
        look.layoutPluginHeader (header, leftLogo, rightLogo, name, previous, next, undo, redo, stateA, stateB, copy,
                                 withRandomize ? &randomize : nullptr);
    }
};

// The tooltip line is a plain component, since the footer layout only sets its bounds.
struct FooterParts
{
    juce::Component tooltipLine;
    juce::TextButton midiSwitch, midiMap, midiLearn, freezer, preferences;

    void layOut (CorvelLookAndFeel& look, corvel::PluginFooterComponent& footer)
    {
        look.layoutPluginFooter (footer, tooltipLine, midiSwitch, midiMap, midiLearn, freezer, preferences);
    }
};

/** A framework editor of a given shape, to hold a header. */
struct EditorOfShape : corvel::PluginEditor
{
    explicit EditorOfShape (corvel::PluginProcessor& p) : corvel::PluginEditor (p) {}

    juce::String getReleaseNotesUrl() override { return {}; }
    juce::String getProductPageUrl() override { return {}; }
    // The 100 to 4000 limits take in both editor sizes the header test uses, 1000 by 600 and 1000
    // by 1000.
    SizeLimits getEditorSizeLimits() override { return { 100, 100, 4000, 4000 }; }
    double getFixedAspectRatio() override { return 0.0; }
};
}

TEST (HeaderLayout, LandscapeByDefaultAndPortraitInsideAPortraitEditor)
{
    CorvelLookAndFeel look;
    HeaderButtons b;

    struct Expected { juce::Button* button; Rectangle<int> landscape, portrait; };
    // Rows are pixel rectangles for a 1000 by 60 header. In portrait the buttons shrink but keep
    // their centres: the name goes from y 18 height 30 to y 21 height 24, both centred on y 33,
    // and previous stays 4 pixels left of the name either way (400 - 4 - 30 = 366, 400 - 4 - 24 =
    // 372). The A, copy and B buttons abut: 663 + 27 = 690, 690 + 22 = 712.
    const Expected expected[] = {
        { &b.name, { 400, 18, 200, 30 }, { 400, 21, 200, 24 } },
        { &b.next, { 604, 18, 30, 30 }, { 604, 21, 24, 24 } },
        { &b.previous, { 366, 18, 30, 30 }, { 372, 21, 24, 24 } },
        { &b.undo, { 279, 19, 29, 29 }, { 314, 21, 24, 24 } },
        { &b.redo, { 308, 19, 29, 29 }, { 338, 21, 24, 24 } },
        { &b.stateA, { 663, 21, 27, 27 }, { 640, 23, 22, 22 } },
        { &b.copy, { 690, 26, 22, 22 }, { 662, 27, 18, 18 } },
        { &b.stateB, { 712, 21, 27, 27 }, { 680, 23, 22, 22 } },
        { &b.randomize, { 765, 20, 30, 30 }, { 723, 22, 24, 24 } },
        { &b.leftLogo, { 16, 6, 150, 48 }, { 16, 6, 200, 48 } },
        { &b.rightLogo, { 800, 15, 200, 36 }, { 784, 15, 200, 36 } },
    };

    // 1000 by 60 on its own, and inside a landscape editor.
    shardex::test::BareProcessor processor;
    corvel::PluginHeaderComponent header;
    header.setSize (1000, 60);
    b.layOut (look, header);

    // A header with no parent editor is laid out landscape.
    for (auto& e : expected)
        EXPECT_EQ (e.button->getBounds(), e.landscape) << "alone: " << e.button->getName();

    {
        EditorOfShape editor (processor);
        editor.setSize (1000, 600);
        editor.addChildComponent (header);
        b.layOut (look, header);
        // A 1000 by 600 editor, wider than high, keeps the landscape place of the name button.
        EXPECT_EQ (b.name.getBounds(), expected[0].landscape);
        // Detached before the editor leaves scope, so the header, which outlives it, can be used
        // again in the next block.
        editor.removeChildComponent (&header);
    }

    // The same header inside an editor no wider than high.
    {
        EditorOfShape editor (processor);
        // Equal width and height already count as portrait.
        editor.setSize (1000, 1000);
        editor.addChildComponent (header);
        b.layOut (look, header);

        for (auto& e : expected)
            EXPECT_EQ (e.button->getBounds(), e.portrait) << "portrait: " << e.button->getName();

        editor.removeChildComponent (&header);
    }

    // Without a randomise button the rest is laid out all the same.
    HeaderButtons other;
    // The header has no parent again here, so the landscape rows apply; B keeps its place although
    // the randomise slot is empty.
    other.layOut (look, header, false);
    EXPECT_EQ (other.stateB.getBounds(), expected[7].landscape);
    // No layout call reached this randomize, so its bounds are still empty.
    EXPECT_TRUE (other.randomize.getBounds().isEmpty());
}

TEST (FooterLayout, TooltipLineAndIconsFromTheRight)
{
    CorvelLookAndFeel look;
    corvel::PluginFooterComponent footer;
    FooterParts p;

    footer.setSize (1000, 40);
    p.layOut (look, footer);
    // At 1000 wide the tooltip line takes 700, seven tenths, and starts one pixel below the
    // footer's top, 39 high. The icons run right to left: preferences ends at 973, freezer at 946,
    // one pixel before it, the MIDI switch at 907, 13 before freezer, and the learn button at 868,
    // again 13 before.
    EXPECT_EQ (p.tooltipLine.getBounds(), Rectangle<int> (0, 1, 700, 39));
    EXPECT_EQ (p.preferences.getBounds(), Rectangle<int> (947, 7, 26, 26));
    EXPECT_EQ (p.freezer.getBounds(), Rectangle<int> (920, 7, 26, 26));
    EXPECT_EQ (p.midiSwitch.getBounds(), Rectangle<int> (881, 7, 26, 26));
    EXPECT_EQ (p.midiLearn.getBounds(), Rectangle<int> (751, 7, 117, 27));
    // Map and learn share one rectangle.
    EXPECT_EQ (p.midiMap.getBounds(), p.midiLearn.getBounds());

    // Too narrow for its icons: strips shrink to nothing, never below.
    footer.setSize (100, 40);
    p.layOut (look, footer);
    // At 100 wide the line is 70, seven tenths again, and the learn button has zero width at x 70,
    // where the line ends; freezer and switch both land on x 57 and overlap.
    EXPECT_EQ (p.tooltipLine.getBounds(), Rectangle<int> (0, 1, 70, 39));
    EXPECT_EQ (p.preferences.getBounds(), Rectangle<int> (59, 7, 26, 26));
    EXPECT_EQ (p.freezer.getBounds(), Rectangle<int> (57, 7, 26, 26));
    EXPECT_EQ (p.midiSwitch.getBounds(), Rectangle<int> (57, 7, 26, 26));
    EXPECT_EQ (p.midiLearn.getBounds(), Rectangle<int> (70, 7, 0, 27));
}

TEST (BarDrawing, SeparatorLineByResolutionAndEnablement)
{
    CorvelLookAndFeel look;
    corvel::PluginHeaderComponent header;
    corvel::PluginFooterComponent footer;
    // The last button is g7, not g, since the drawing lambdas below name their Graphics g.
    juce::TextButton a, b, c, d, e, f, g7;
    header.setSize (100, 20);
    footer.setSize (100, 20);
    header.setLookAndFeel (&look);  // the bars read their colours through their look
    footer.setLookAndFeel (&look);

    const auto line = look.findColour (0x0c9a3ef1);  // on the black bars
    const auto black = juce::Colours::black;

    // Each call paints anew on a white 100 by 20 image, so changes to the look or the bars made
    // between checks show in the next picture.
    auto drawHeader = [&]
    {
        return drawOn (100, 20, juce::Colours::white, [&] (juce::Graphics& g) { look.drawPluginHeader (g, header, a, b, c, d, e, f, g7); });
    };
    auto drawFooter = [&]
    {
        return drawOn (100, 20, juce::Colours::white, [&] (juce::Graphics& g) { look.drawPluginFooter (g, footer, a, b); });
    };

    // The header's line is its bottom row, with black just above; the footer's is its top row,
    // with black just below.
    EXPECT_EQ (drawHeader().getPixelAt (50, 19), line);
    EXPECT_EQ (drawHeader().getPixelAt (50, 18), black);
    EXPECT_EQ (drawFooter().getPixelAt (50, 0), line);
    EXPECT_EQ (drawFooter().getPixelAt (50, 1), black);

    look.hiResDrawing = true;
    // With hiResDrawing the expected edge pixel is an even mix of black and the line colour,
    // within 2 per channel.
    const auto halfLine = black.interpolatedWith (line, 0.5f);
    EXPECT_TRUE (nearColour (drawHeader().getPixelAt (50, 19), halfLine, 2)) << drawHeader().getPixelAt (50, 19).toDisplayString (true);
    EXPECT_TRUE (nearColour (drawFooter().getPixelAt (50, 0), halfLine, 2));

    look.hiResDrawing = false;
    header.setEnabled (false);
    footer.setEnabled (false);
    // Disabled bars draw the line at alpha 128 over black, within 1 per channel.
    EXPECT_TRUE (nearColour (drawHeader().getPixelAt (50, 19), black.overlaidWith (line.withAlpha ((juce::uint8) 128)), 1));
    EXPECT_TRUE (nearColour (drawFooter().getPixelAt (50, 0), black.overlaidWith (line.withAlpha ((juce::uint8) 128)), 1));

    // The bars stop pointing at the local look before the test ends.
    header.setLookAndFeel (nullptr);
    footer.setLookAndFeel (nullptr);
}

TEST (ConfirmDialogLayout, MessageOverTwoCentredButtons)
{
    CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);
    corvel::ConfirmDialogComponent dialog ("Update preset with current settings?", "cancel", "ok");
    dialog.setLookAndFeel (&look);
    dialog.setSize (400, 200);

    auto& message = dialog.getMessageLabel();
    auto& first = dialog.getFirstButton();
    auto& second = dialog.getSecondButton();

    // The message is inset 8 pixels on each side: 400 - 2 x 8 = 384 wide.
    EXPECT_EQ (message.getBounds(), Rectangle<int> (8, 8, 384, 64));
    EXPECT_FLOAT_EQ (message.getFont().getHeight(), 37.5f);
    // Each button is as wide as it asks to be at the 50-pixel button height.
    EXPECT_EQ (first.getWidth(), first.getBestWidthForHeight (50));
    EXPECT_EQ (second.getWidth(), second.getBestWidthForHeight (50));
    EXPECT_EQ (first.getY(), 103);
    EXPECT_EQ (first.getHeight(), 50);
    EXPECT_EQ (second.getY(), 103);

    // 25 pixels apart, centred on x = 192.
    const int gap = 25;
    // Worked example: widths 80 and 70 make the pair 80 + 25 + 70 = 175 wide; half is 87.5,
    // rounded to 88, so the first starts at 104 and the second at 104 + 80 + 25 = 209.
    EXPECT_EQ (first.getX(), 192 - juce::roundToInt (0.5f * (float) (first.getWidth() + gap + second.getWidth())));
    EXPECT_EQ (second.getX(), first.getRight() + gap);

    dialog.setLookAndFeel (nullptr);
}

TEST (DragGridDrawing, ContentBoundsBodyAndCells)
{
    CorvelLookAndFeel look;
    look.setColour (0x0c73ac21, juce::Colours::navy);       // body
    look.setColour (0x0c729f25, juce::Colours::orange);     // handle strip
    look.setColour (0x0c72ec21, juce::Colours::black);      // slot
    look.setColour (0x0c72ec22, juce::Colours::green);      // cells
    look.setColour (0x0c72ec23, juce::Colours::red);        // cell outlines

    corvel::DraggableComponent item ("item", new juce::Component());
    item.setSize (100, 50);
    // The content starts below a top strip: 3 of 50 pixels here, 18 of 300 below, both 0.06 of the
    // item's height.
    EXPECT_EQ (look.getDraggableContentBounds (item), Rectangle<int> (0, 3, 100, 47));

    item.setSize (200, 300);
    const auto content = look.getDraggableContentBounds (item);
    EXPECT_EQ (content, Rectangle<int> (0, 18, 200, 282));

    auto body = [&]
    {
        return drawOn (200, 300, juce::Colours::white, [&] (juce::Graphics& g) { look.drawDraggableComponent (g, item, content); });
    };

    // y 9 falls inside the 18-pixel strip above the content, y 150 inside the content.
    EXPECT_EQ (body().getPixelAt (100, 9), juce::Colours::orange);
    EXPECT_EQ (body().getPixelAt (100, 150), juce::Colours::navy);
    EXPECT_EQ (body().getPixelAt (0, 299), juce::Colours::white) << "rounded corners";

    item.setEnabled (false);
    EXPECT_EQ (body().getPixelAt (100, 9), juce::Colours::navy) << "a disabled item is only its body";

    // Two items in a slot of three cells: the cells of the items are drawn.
    corvel::DraggableComponentsSlot slot (nullptr, 1, 3);
    slot.addItem (new corvel::DraggableComponent ("a", new juce::Component()), 0, 0);
    slot.addItem (new corvel::DraggableComponent ("b", new juce::Component()), 0, 1);
    slot.setSize (300, 100);
    // Over 300 pixels the three cells put x 50 and 150 on the two items and x 250 on the empty
    // third.
    auto cells = drawOn (300, 100, juce::Colours::white, [&] (juce::Graphics& g) { look.drawDraggableComponentsSlot (g, slot); });
    // The empty third cell shows only the slot colour.
    EXPECT_EQ (cells.getPixelAt (250, 50), juce::Colours::black);
    EXPECT_EQ (cells.getPixelAt (50, 50), juce::Colours::green);
    EXPECT_EQ (cells.getPixelAt (150, 50), juce::Colours::green);
    EXPECT_EQ (cells.getPixelAt (0, 50), juce::Colours::red) << "outlined over the fill";
    EXPECT_EQ (cells.getPixelAt (0, 0), juce::Colours::black) << "rounded cells";
}

TEST (ListBoxRows, HeightIsTheBoxsPreferredHeight)
{
    CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);
    corvel::ButtonsListBox box;
    // Without a preferred height the row is 20 pixels; once one is set, that value is returned.
    EXPECT_EQ (look.getButtonsListBoxRowHeight (box), 20);
    box.setPreferredRowHeight (33);
    EXPECT_EQ (look.getButtonsListBoxRowHeight (box), 33);
}
