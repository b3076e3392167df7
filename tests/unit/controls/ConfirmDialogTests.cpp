/*
 * Tests ConfirmDialogComponent and DisplayTextComponent with the framework's look installed as the
 * default. For the dialog it checks the order of the two buttons' answers and of listener calls,
 * and colours, opacity and layout that apply only under that look. For the display it checks the
 * read-only editor set-up, its inset, and how the outline is drawn at normal and high resolution.
 * A final test makes a dialog before it has a parent.
 */
#include "unit/support/LookTestSupport.h"
#include "unit/support/TestSupport.h"

#include "controls/ConfirmDialogComponent.h"
#include "controls/DisplayTextComponent.h"
#include "lookandfeel/CorvelLookAndFeel.h"

#include <gtest/gtest.h>

using corvel::ConfirmDialogComponent;
using corvel::DisplayTextComponent;
using shardex::test::drawOn;

namespace
{
struct Answers : ConfirmDialogComponent::Listener
{
    Answers (juce::StringArray& l, juce::String n) : log (l), name (std::move (n)) {}

    void confirmDialogClosed (ConfirmDialogComponent&, bool cancelled) override
    {
        // One line per answer: the listener's name, then which button closed the dialog.
        log.add (name + (cancelled ? " cancelled" : " confirmed"));
    }

    juce::StringArray& log;
    juce::String name;
};
}

TEST (ConfirmDialog, FirstButtonCancelsAndListenersHearLastFirst)
{
    corvel::CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);
    // Message, then the first and second button texts.
    ConfirmDialogComponent dialog ("Update preset with current settings?", "cancel", "ok");
    juce::StringArray log;
    Answers first (log, "first"), second (log, "second");
    dialog.addListener (&first);
    dialog.addListener (&second);

    dialog.getFirstButton().triggerClick();
    // The click arrives as a message, so each is pumped before the next.
    shardex::test::pumpMessages (20);
    dialog.getSecondButton().triggerClick();
    shardex::test::pumpMessages (20);

    // The first button answers cancelled. The listener added last hears each answer first.
    EXPECT_EQ (log, juce::StringArray ({ "second cancelled", "first cancelled", "second confirmed", "first confirmed" }));

    // The listeners are declared after the dialog and destroyed before it, so they are removed
    // first.
    dialog.removeListener (&second);
    dialog.removeListener (&first);
}

TEST (ConfirmDialog, ColoursOpacityAndLayoutOnlyUnderTheFrameworksLook)
{
    corvel::CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);
    ConfirmDialogComponent dialog ("Import?", "no", "yes");

    // Opaque under the framework's look with its default background.
    EXPECT_TRUE (dialog.isOpaque());
    EXPECT_EQ (dialog.getMessageLabel().findColour (juce::Label::textColourId), juce::Colours::black);
    EXPECT_EQ (dialog.getMessageLabel().getJustificationType(), juce::Justification::centred);

    dialog.setColour (ConfirmDialogComponent::backgroundColourId, juce::Colours::white.withAlpha (0.9f));
    dialog.setColour (ConfirmDialogComponent::textColourId, juce::Colours::red);
    // A background with 0.9 alpha makes the dialog non-opaque.
    EXPECT_FALSE (dialog.isOpaque());
    // The text colour set on the dialog reaches its message label.
    EXPECT_EQ (dialog.getMessageLabel().findColour (juce::Label::textColourId), juce::Colours::red);

    // Under another look nothing is laid out.
    juce::LookAndFeel_V4 plain;
    dialog.setLookAndFeel (&plain);
    dialog.getFirstButton().setBounds (1, 2, 3, 4);
    dialog.setSize (400, 200);
    // Under a look that is not the framework's, resizing leaves hand-set bounds alone.
    EXPECT_EQ (dialog.getFirstButton().getBounds(), juce::Rectangle<int> (1, 2, 3, 4));

    dialog.setLookAndFeel (nullptr);
    dialog.setSize (401, 200);
    // With its own look cleared it falls back to the installed default, and the resize lays the
    // buttons out again, 50 pixels high.
    EXPECT_EQ (dialog.getFirstButton().getHeight(), 50);
}

TEST (DisplayText, ReadOnlyWrappedTextInAFrame)
{
    corvel::CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);
    DisplayTextComponent display;
    auto& editor = display.getEditor();

    EXPECT_FALSE (display.isOpaque());
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_FALSE (editor.isCaretVisible());
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 12.0f);
    EXPECT_EQ (editor.getFont().getTypefacePtr()->getName(), "Montserrat") << "the embedded face, never a system one";
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xffcacaca));
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::black);

    display.setColour (DisplayTextComponent::textColourId, juce::Colours::blue);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::blue);

    display.setSize (1, 10);
    // The editor sits one pixel in from each side. At width 1 its width stops at 0 rather than
    // going negative; height 10 leaves 8.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (1, 1, 0, 8));

    // The frame: a one-pixel outline, or half a pixel with high-resolution drawing; the
    // background stays as it is.
    display.setSize (60, 40);
    display.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    auto frame = [&]
    {
        // Paints the display alone onto a 60 by 40 white image.
        return drawOn (60, 40, juce::Colours::white, [&] (juce::Graphics& g) { display.paint (g); });
    };

    const auto normal = frame();
    // The installed look is this object, so the flag changes the next paint.
    look.hiResDrawing = true;
    const auto fine = frame();

    // Pixel (30, 0) lies on the top edge: pure red with a one-pixel outline.
    EXPECT_EQ (normal.getPixelAt (30, 0), juce::Colours::red);
    EXPECT_NE (fine.getPixelAt (30, 0), juce::Colours::red);
    // The half-pixel line blends with the white but still leans red.
    EXPECT_GT (fine.getPixelAt (30, 0).getRed(), fine.getPixelAt (30, 0).getGreen()) << "still an outline";
    // The centre stays the editor's background at both resolutions.
    EXPECT_EQ (normal.getPixelAt (30, 20), fine.getPixelAt (30, 20));
    EXPECT_EQ (normal.getPixelAt (30, 20), juce::Colour (0xffcacaca));
}

// Made before it has a parent, under JUCE's own default look (which knows none of its
// colours), a dialog asserts nothing and takes its colours from the look it then inherits.
TEST (ConfirmDialog, MadeBeforeItsParentItTakesTheColoursOfTheLookItInherits)
{
    // An assertion would fail the test here.
    ConfirmDialogComponent dialog ("Import presets ?", "no", "yes");

    corvel::CorvelLookAndFeel look;
    // Set on the look, not on the dialog, so the colour can only reach the dialog through its
    // parent.
    look.setColour (ConfirmDialogComponent::textColourId, juce::Colours::red);
    juce::Component parent;
    parent.setLookAndFeel (&look);
    parent.addAndMakeVisible (dialog);
    // Once inside the parent, the dialog's label takes the colour from the parent's look.
    EXPECT_EQ (dialog.getMessageLabel().findColour (juce::Label::textColourId), juce::Colours::red);

    // Undone before the locals go, so nothing keeps a pointer into the destroyed look or parent.
    parent.removeChildComponent (&dialog);
    parent.setLookAndFeel (nullptr);
}
