/*
 * Tests the one-line tooltip display: how `**` markup splits into bold and plain parts, and how
 * `TooltipDisplayComponent` turns the tip of the component under the mouse into attributed text.
 * The fixture swaps in its own under-mouse finder, so each call to `checkUnderMouse` stands for
 * one timer tick over whichever component the test names. The tests then check colours, font size
 * and inset against the line's size, and when a tick rebuilds and repaints. They also check that
 * the line clears for disabled controls, controls behind a modal component and an inactive host,
 * and how it paints.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/RepaintCounter.h"
#include "unit/support/TestSupport.h"

#include "controls/TooltipDisplayComponent.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using corvel::TooltipMarkupPart;
namespace colourIds = corvel::colourIds;

TEST (TooltipDisplay, MarkupTogglesBoldAtEachPairOfAsterisks)
{
    using Parts = std::vector<TooltipMarkupPart>;
    struct Case { const char* markup; Parts parts; };

    // Each `**` toggles bold, and the first part is always plain even when empty, so `"**Name** :
    // ..."` starts with an empty plain part. A marker never closed leaves the rest plain: in
    // `"***"` the marker opens, no second one follows, and the lone `"*"` stays plain. A single
    // `*` is ordinary text.
    for (const auto& c : { Case { "", {} },
                           Case { "plain text", { { "plain text", false } } },
                           Case { "**Name** : a description", { { "", false }, { "Name", true }, { " : a description", false } } },
                           Case { "a **b** c **d**", { { "a ", false }, { "b", true }, { " c ", false }, { "d", true } } },
                           Case { "a **bold but never closed", { { "a ", false }, { "bold but never closed", false } } },
                           Case { "****", { { "", false }, { "", true } } },
                           Case { "x ** y ** z ** w", { { "x ", false }, { " y ", true }, { " z ", false }, { " w", false } } },
                           Case { "one * star", { { "one * star", false } } },
                           Case { "***", { { "", false }, { "*", false } } } })
    {
        EXPECT_EQ (corvel::parseTooltipMarkup (c.markup), c.parts) << c.markup;
    }
}

namespace
{
struct TooltipLineFixture : ::testing::Test
{
    // The three text colours differ so each run's colour shows which kind of part it is. `control`
    // sits inside `parent` so a disabled parent can be tested. `other` has no parent.
    TooltipLineFixture()
    {
        line.setColour (colourIds::tooltipLineBoldText, juce::Colours::red);
        line.setColour (colourIds::tooltipLineText, juce::Colours::grey);
        line.setColour (colourIds::tooltipLineDefaultText, juce::Colours::orange);
        // The finder returns `underMouse`, so tests choose the hovered component without moving a
        // real mouse.
        line.setComponentUnderMouseFinder ([this] { return underMouse; });
        line.setVisible (true);
        line.setSize (300, 20);

        parent.setSize (400, 100);
        parent.addAndMakeVisible (control);
        control.setTooltip ("**Drive** : how hard");
        control.setBounds (0, 0, 50, 20);
        // `other` carries the same tip as `control`, so switching between them changes only the
        // component.
        other.setTooltip ("**Drive** : how hard");
    }

    juce::String lineText() const { return line.getDisplayedText().getText(); }

    /** One tick of the timer; what the line then shows. */
    juce::String tick()
    {
        line.checkUnderMouse();
        return lineText();
    }

    /** One tick with the mouse over that component. */
    juce::String hover (juce::Component& c)
    {
        underMouse = &c;
        return tick();
    }

    corvel::CorvelLookAndFeel look;
    // Members are built in declaration order and destroyed in reverse, so the default look is
    // installed before the components exist and removed after they go.
    ScopedDefaultLook defaultLook { look };
    juce::Component parent;
    juce::TextButton control, other;
    corvel::TooltipDisplayComponent line;
    juce::Component* underMouse = nullptr;
};
}

TEST_F (TooltipLineFixture, ShowsTheBoldPartsInTheBoldColourAndSizesTheFontToTheLine)
{
    underMouse = &control;
    line.checkUnderMouse();

    const auto& text = line.getDisplayedText();
    // For `"**Drive** : how hard"` the runs are an empty plain run, `"Drive"` bold over characters
    // 0 to 5, then `" : how hard"` plain.
    ASSERT_EQ (text.getNumAttributes(), 3) << "the empty plain part before the first marker stays as an empty run";
    EXPECT_TRUE (text.getAttribute (0).range.isEmpty());
    EXPECT_EQ (text.getText(), "Drive : how hard");
    EXPECT_EQ (text.getJustification(), juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ (text.getLineSpacing(), 0.0f);

    const auto& boldRun = text.getAttribute (1);
    EXPECT_EQ (boldRun.range, juce::Range<int> (0, 5));
    EXPECT_TRUE (boldRun.font.isBold());
    EXPECT_EQ (boldRun.colour, juce::Colours::red);
    // The font is 0.45 of the line's height: 0.45 × 20 = 9 here, and 0.45 × 40 = 18 after the
    // resize below.
    EXPECT_FLOAT_EQ (boldRun.font.getHeight(), 9.0f) << "0.45 of the height";

    const auto& plainRun = text.getAttribute (2);
    EXPECT_FALSE (plainRun.font.isBold());
    EXPECT_EQ (plainRun.colour, juce::Colours::grey);

    line.setSize (300, 40);
    EXPECT_FLOAT_EQ (line.getDisplayedText().getAttribute (1).font.getHeight(), 18.0f) << "rebuilt when resized";
}

TEST_F (TooltipLineFixture, TheTextStartsAThirdOfTheHeightInButNeverPastTheWidth)
{
    struct Case { int width, height, inset; };
    // The inset is a third of the height, rounded down, then capped at the width. 20 gives 6, 30
    // gives 10 and 2 gives 0, while a width of 4 caps 10 at 4 and a width of 0 gives 0.
    for (auto c : { Case { 300, 20, 6 }, Case { 300, 30, 10 }, Case { 300, 2, 0 }, Case { 4, 30, 4 }, Case { 0, 30, 0 } })
    {
        line.setSize (c.width, c.height);
        EXPECT_EQ (line.getTextInset(), c.inset) << c.width << " x " << c.height;
    }
}

TEST_F (TooltipLineFixture, WithNoTooltipTheDefaultTextShowsInItsOwnColour)
{
    line.setDefaultText ("Hover a control");
    EXPECT_EQ (lineText(), "Hover a control");
    EXPECT_EQ (line.getDisplayedText().getAttribute (0).colour, juce::Colours::orange);

    underMouse = &control;
    EXPECT_EQ (tick(), "Drive : how hard");

    underMouse = nullptr;
    EXPECT_EQ (tick(), "Hover a control");
}

TEST_F (TooltipLineFixture, RebuildsOnlyWhenTheTipOrItsComponentChanges)
{
    // Repaints stand in for rebuilds: each rebuild repaints once.
    auto& counter = RepaintCounter::install (line);

    underMouse = &control;
    line.checkUnderMouse();
    EXPECT_EQ (counter.repaints, 1);

    for (int tick = 0; tick < 5; ++tick)
        line.checkUnderMouse();
    EXPECT_EQ (counter.repaints, 1) << "same component, same tip";

    underMouse = &other;
    line.checkUnderMouse();
    // The tip text is unchanged, yet a different component still triggers a rebuild.
    EXPECT_EQ (counter.repaints, 2) << "the same tip from another component";

    other.setTooltip ("Another tip");
    line.checkUnderMouse();
    EXPECT_EQ (counter.repaints, 3);
    EXPECT_EQ (lineText(), "Another tip");

    // `parent` is a plain component with no tooltip, so the line goes from `"Another tip"` to
    // empty, which is a change.
    underMouse = &parent;  // no tooltip client
    line.checkUnderMouse();
    EXPECT_EQ (counter.repaints, 4);
    EXPECT_EQ (lineText(), "");

    juce::Component plain;
    // The component changes, but the shown text was already empty and stays empty, so the repaint
    // count holds at 4.
    underMouse = &plain;  // another component, still no tip, nothing shown: nothing to rebuild
    line.checkUnderMouse();
    EXPECT_EQ (counter.repaints, 4);
}

TEST_F (TooltipLineFixture, ClearedOverADisabledControlOrOneInADisabledParent)
{
    ASSERT_EQ (hover (control), "Drive : how hard");

    control.setEnabled (false);
    line.checkUnderMouse();
    // Both the stored tip and the displayed text are cleared, not just what is drawn.
    EXPECT_EQ (line.getShownText(), "");
    EXPECT_EQ (lineText(), "");

    control.setEnabled (true);
    EXPECT_EQ (tick(), "Drive : how hard");

    // `control` itself is enabled, but its disabled parent is enough to clear the line.
    parent.setEnabled (false);
    EXPECT_EQ (tick(), "");
}

TEST_F (TooltipLineFixture, ClearedBehindAModalComponentButShownInsideIt)
{
    ASSERT_EQ (hover (control), "Drive : how hard");

    juce::Component dialog;
    juce::TextButton dialogButton;
    dialogButton.setTooltip ("Confirm");
    dialog.addAndMakeVisible (dialogButton);
    // `control` lies outside the modal dialog, so its tip is hidden while the dialog is modal.
    // Components inside the dialog still show theirs.
    dialog.enterModalState (false);

    EXPECT_EQ (tick(), "") << "the control lies behind the modal dialog";

    underMouse = &dialogButton;
    EXPECT_EQ (tick(), "Confirm");

    dialog.exitModalState (0);
    // Cancelling every modal component leaves none active for later ticks.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    underMouse = &control;
    EXPECT_EQ (tick(), "Drive : how hard");
}

TEST_F (TooltipLineFixture, ClearedWhileTheHostIsInactive)
{
    ASSERT_EQ (hover (control), "Drive : how hard");

    // The scope forces the host to report inactive; `set (true)` reactivates it within the same
    // scope.
    ScopedHostActive host (false);
    EXPECT_EQ (tick(), "");

    host.set (true);
    EXPECT_EQ (tick(), "Drive : how hard");
}

TEST_F (TooltipLineFixture, OpaqueExactlyWhenItsBackgroundIs)
{
    line.setColour (colourIds::tooltipLineBackground, juce::Colours::black);
    EXPECT_TRUE (line.isOpaque());
    // A half-transparent background makes the line non-opaque.
    line.setColour (colourIds::tooltipLineBackground, juce::Colours::black.withAlpha (0.5f));
    EXPECT_FALSE (line.isOpaque());
}

TEST_F (TooltipLineFixture, PaintsTheBackgroundAndTheTextOnlyRightOfTheInset)
{
    line.setColour (colourIds::tooltipLineBackground, juce::Colours::black);
    line.setColour (colourIds::tooltipLineBoldText, juce::Colours::white);
    line.setColour (colourIds::tooltipLineText, juce::Colours::white);
    line.setSize (300, 30);
    // White text on black means any pixel brighter than 0.5 is ink. Wide `M` glyphs make sure the
    // text leaves ink.
    control.setTooltip ("**MMMM** MMMM");
    hover (control);

    const auto image = line.createComponentSnapshot (line.getLocalBounds(), true, 1.0f);
    auto inkInColumns = [&image] (int from, int to)
    {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    return true;
        return false;
    };

    // At height 30 the inset is 10, so columns 0 to 9 must hold only background.
    EXPECT_FALSE (inkInColumns (0, line.getTextInset()));
    EXPECT_TRUE (inkInColumns (line.getTextInset(), image.getWidth()));
    // The top-left pixel is untouched background, exactly black.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::black);
}
