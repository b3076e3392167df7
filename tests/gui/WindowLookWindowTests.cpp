// The windows look on real windows under Xvfb: a document window's title bar as the window
// gains and loses the active state, and a text editor's focus ring, single or double.

#include "gui/DisplaySupport.h"
#include "unit/support/LookTestSupport.h"

#include "lookandfeel/PluginWindowsLookAndFeel.h"

#include <gtest/gtest.h>

using corvel::PluginWindowsLookAndFeel;
using namespace shardex::test;

namespace
{
/** Lets the window system draw what JUCE painted, before a screenshot for a person. */
void letTheScreenCatchUp()
{
    pumpMessagesUntil ([] { return false; }, 300);
}

const juce::Colour windowBackground (0xffd3d3d3), accent (0xff94b3d4);

/** A document window of the framework drawn by the windows look, on the desktop. */
struct LookedWindow : juce::DocumentWindow
{
    LookedWindow (PluginWindowsLookAndFeel& look, const juce::String& name, juce::Rectangle<int> bounds)
        : juce::DocumentWindow (name, windowBackground, juce::DocumentWindow::closeButton)
    {
        setLookAndFeel (&look);
        setUsingNativeTitleBar (false);
        setTitleBarHeight (24);
        setBounds (bounds);
        setVisible (true);
        pumpMessagesUntil ([this] { return isShowing(); });
    }

    ~LookedWindow() override { setLookAndFeel (nullptr); }

    /** The bottom row of the title bar, left of the name, as the window paints it now. */
    juce::Colour titleBarFoot()
    {
        const auto bar = getTitleBarArea();
        return createComponentSnapshot (bar, false).getPixelAt (8, bar.getHeight() - 1);
    }
};
}

TEST (WindowsLookOnScreen, TitleBarFollowsTheWindowsActiveState)
{
    PluginWindowsLookAndFeel look;
    LookedWindow first (look, "Presets", { 300, 200, 360, 160 });

    first.toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return first.isActiveWindow(); }));
    EXPECT_TRUE (nearColour (first.titleBarFoot(), windowBackground.contrasting (0.11f), 3)) << first.titleBarFoot().toString();
    letTheScreenCatchUp();
    saveScreenshot ("windows-look-active", first.getScreenBounds().expanded (20));

    // Another window takes the focus: the first one's title bar fades.
    LookedWindow second (look, "Freezer", { 700, 200, 360, 160 });
    second.toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return second.isActiveWindow() && ! first.isActiveWindow(); }));
    EXPECT_TRUE (nearColour (first.titleBarFoot(), windowBackground.contrasting (0.05f), 3)) << first.titleBarFoot().toString();
    EXPECT_TRUE (nearColour (second.titleBarFoot(), windowBackground.contrasting (0.11f), 3));
    letTheScreenCatchUp();
    saveScreenshot ("windows-look-inactive", first.getScreenBounds().getUnion (second.getScreenBounds()).expanded (20));
}

/** The caret of a text editor drawn by the framework's looks. */
static corvel::CorvelLookAndFeel::MyCaretComponent* caretOf (juce::TextEditor& editor)
{
    return findDescendant<corvel::CorvelLookAndFeel::MyCaretComponent> (editor);
}

TEST (WindowsLookOnScreen, AFocusedTextEditorHasADoubleRingOnlyOnHighResolutionDisplays)
{
    PluginWindowsLookAndFeel look;
    juce::TextEditor editor, other;

    juce::Component holder;
    holder.setLookAndFeel (&look);
    holder.setBounds (300, 400, 240, 80);
    editor.setBounds (10, 10, 220, 24);
    other.setBounds (10, 44, 220, 24);
    holder.addAndMakeVisible (editor);
    holder.addAndMakeVisible (other);
    editor.setText ("Glass Rain");  // in the look's text colour
    holder.addToDesktop (0);
    holder.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return holder.isShowing(); }));

    // The top edge: both rings fall into its one pixel row on a 1x display.
    auto topEdge = [&editor] { return editor.createComponentSnapshot (editor.getLocalBounds(), false).getPixelAt (110, 0); };
    const juce::Colour field (0xffe1e1e1), outline (0xffb7b7b7);

    EXPECT_TRUE (nearColour (topEdge(), outline, 2)) << "unfocused: one grey line " << topEdge().toString();

    editor.grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor.hasKeyboardFocus (true); }));
    EXPECT_TRUE (nearColour (topEdge(), accent, 2)) << "focused: one accent line " << topEdge().toString();
    ASSERT_NE (caretOf (editor), nullptr);
    ASSERT_NE (caretOf (other), nullptr);
    EXPECT_TRUE (caretOf (editor)->isVisible()) << "the focused field shows its caret";
    EXPECT_FALSE (caretOf (other)->isVisible());
    // JUCE's caret would blink (hide after 380 ms) on a timer that runs in every field, focused
    // or not; the look's caret runs none and stays.
    EXPECT_FALSE (pumpMessagesUntil ([&] { return ! caretOf (editor)->isVisible(); }, 1000)) << "steady, no blink timer";

    look.hiResDrawing = true;
    // Each half-pixel ring covers half of the row, the inner one over the outer one.
    const auto doubleRing = field.interpolatedWith (accent, 0.5f).interpolatedWith (accent.brighter (0.4f), 0.5f);
    const auto singleRing = field.interpolatedWith (accent, 0.5f);
    ASSERT_FALSE (nearColour (doubleRing, singleRing, 3));
    EXPECT_TRUE (nearColour (topEdge(), doubleRing, 3))
        << "focused on a hi-res display: the accent ring and a brighter one inside it " << topEdge().toString();

    editor.setReadOnly (true);
    EXPECT_TRUE (nearColour (topEdge(), outline.interpolatedWith (field, 0.5f), 3))
        << "read-only: a single half-pixel grey line " << topEdge().toString();

    editor.setReadOnly (false);
    other.grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return other.hasKeyboardFocus (true); }));
    EXPECT_TRUE (nearColour (topEdge(), outline.interpolatedWith (field, 0.5f), 3)) << "focus gone " << topEdge().toString();
    EXPECT_FALSE (caretOf (editor)->isVisible()) << "focus gone: the caret goes with it";
    EXPECT_TRUE (caretOf (other)->isVisible());
    letTheScreenCatchUp();
    saveScreenshot ("windows-look-text-editors", holder.getScreenBounds().expanded (10));

    holder.removeFromDesktop();
    holder.setLookAndFeel (nullptr);
}
