/*
 * Tests the release-notes panel under the windows look: where its centred box and children land at
 * a normal size and at a tiny one, which colours it derives from the box background, what a
 * snapshot shows, and what each button reports and launches. Each test builds a Panel, which
 * installs the look as the default and on the panel, and clears the panel's look again when it is
 * destroyed.
 */
#include "unit/support/LookTestSupport.h"
#include "unit/support/TestSupport.h"

#include "controls/PlatformUi.h"
#include "editor/UpdateChangeLogComponent.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/PluginWindowsLookAndFeel.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using juce::Rectangle;

namespace
{
struct ClosingListener : corvel::UpdateChangeLogComponent::Listener
{
    void changeLogClosed (corvel::UpdateChangeLogComponent&, bool toDownloadPage, bool closed) override
    {
        calls.add (juce::String (toDownloadPage ? "download" : "") + (closed ? "close" : ""));
    }

    // Joined with spaces by the test that reads it.
    juce::StringArray calls;
};

/** The panel in the windows look, as the editor builds it. */
struct Panel
{
    Panel() { panel.setLookAndFeel (&look); }
    // The destructor body runs before any member is destroyed, so the panel drops its pointer to
    // the look while the look still exists.
    ~Panel() { panel.setLookAndFeel (nullptr); }

    // Declared first so it is built before the panel that uses it and destroyed after it.
    corvel::PluginWindowsLookAndFeel look;
    ScopedDefaultLook installed { look };
    corvel::UpdateChangeLogComponent panel;
};
}

TEST (ReleaseNotesPanel, LayoutOfABoxInTheMiddle)
{
    Panel p;
    auto& panel = p.panel;
    panel.setSize (1000, 600);

    // Box 560 x 300 at (220, 150), margin 15, unit 32 (0.12 of the inner 270), gap 10.
    EXPECT_EQ (panel.getBoxArea(), Rectangle<int> (220, 150, 560, 300));
    // The title starts at the box origin plus the margin (220 + 15, 150 + 15) and spans the inner
    // width 560 - 30 = 530 at one unit high.
    EXPECT_EQ (panel.getTitleLabel().getBounds(), Rectangle<int> (235, 165, 530, 32));
    // The notes start below the title and one gap: 165 + 32 + 10 = 207.
    EXPECT_EQ (panel.getNotesDisplay().getBounds(), Rectangle<int> (235, 207, 530, 186));  // 270 - 32 - 10 - 32 - 10

    // Widths come from the look itself at the unit height, so the expected bounds follow whatever
    // font metrics the look uses.
    const int closeWidth = p.look.getTextButtonWidthToFitText (panel.getCloseButton(), 32);
    const int downloadWidth = p.look.getTextButtonWidthToFitText (panel.getDownloadButton(), 32);
    // Close is right-aligned to the inner right edge 235 + 530 = 765, on the row at 207 + 186 + 10
    // = 403.
    EXPECT_EQ (panel.getCloseButton().getBounds(), Rectangle<int> (765 - closeWidth, 403, closeWidth, 32));
    // Download sits left of close, one unit (32) apart.
    EXPECT_EQ (panel.getDownloadButton().getBounds(),
               Rectangle<int> (235 + 530 - closeWidth - 32 - downloadWidth, 403, downloadWidth, 32));
    EXPECT_FLOAT_EQ (panel.getNotesDisplay().getEditor().getFont().getHeight(), 16.0f);

    // So small that nothing fits: nothing gets a negative size, and the buttons stay in the box.
    panel.setSize (40, 20);
    // Every child is checked, so any child added later is covered too.
    for (auto* c : panel.getChildren())
    {
        EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0) << c->getBounds().toString();
        EXPECT_TRUE (panel.getBoxArea().contains (c->getBounds())) << c->getBounds().toString();
    }
}

TEST (ReleaseNotesPanel, DimsTheEditorAndFillsTheBoxWithItsColours)
{
    Panel p;
    auto& panel = p.panel;
    panel.setSize (1000, 600);
    // Read from the look, since the panel has no colour of its own yet.
    const auto box = p.look.findColour (corvel::colourIds::releaseNotesBackground);

    // The notes: the box darker by 0.1 (each channel divided by 1.1), text contrasting by 0.8.
    auto& notes = panel.getNotesDisplay();
    EXPECT_EQ (notes.findColour (corvel::DisplayTextComponent::backgroundColourId), box.darker (0.1f));
    // The cast truncates, matching how darker rounds each channel down.
    EXPECT_EQ (notes.findColour (corvel::DisplayTextComponent::backgroundColourId).getRed(), (juce::uint8) (box.getRed() / 1.1f));
    EXPECT_EQ (notes.findColour (corvel::DisplayTextComponent::textColourId), box.contrasting (0.8f));

    // A new box colour carries over to the notes.
    panel.setColour (corvel::colourIds::releaseNotesBackground, juce::Colours::darkblue);
    // The notes colours are derived again after the panel's own colour changes, not only at
    // construction.
    EXPECT_EQ (notes.findColour (corvel::DisplayTextComponent::backgroundColourId), juce::Colours::darkblue.darker (0.1f));

    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), false);
    // (100, 100) lies outside the box, which starts at (220, 150), so only the dimming overlay
    // shows there: a fixed alpha over black.
    EXPECT_EQ (image.getPixelAt (100, 100).getAlpha(), 0x66);   // the dimmed editor
    EXPECT_EQ (image.getPixelAt (100, 100).getRed(), 0);
    // x = 225 lies in the 15-pixel margin between the box edge at 220 and the children at 235, so
    // the plain box colour shows.
    EXPECT_EQ (image.getPixelAt (225, 300), juce::Colours::darkblue);  // the box's margin
}

TEST (ReleaseNotesPanel, BothButtonsCloseItTheFirstOpensTheProductPage)
{
    Panel p;
    auto& panel = p.panel;
    ClosingListener listener;
    panel.addListener (&listener);

    juce::StringArray launched;
    // The stub records the launched argument instead of opening anything, and always reports
    // success.
    corvel::platform::setLauncherForTests ([&launched] (const juce::StringArray& args) { launched.add (args[1]); return true; });

    // The notification arrives through the message loop, so each click waits until the listener
    // has recorded one more call.
    auto click = [&] (juce::Button& b)
    {
        const auto before = listener.calls.size();
        b.triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return listener.calls.size() > before; }));
    };

    click (panel.getDownloadButton());  // no product page yet: nothing to open
    click (panel.getCloseButton());
    panel.setProductPageUrl (juce::URL ("https://example.invalid/product/shardex"));
    click (panel.getDownloadButton());
    // Reset before the lambda's captured array goes out of scope, so no later launch can reach it.
    corvel::platform::setLauncherForTests ({});

    EXPECT_EQ (listener.calls.joinIntoString (" "), "download close download");
    // Only one launch: the first download click, made before any URL was set, opened nothing
    // though it still reported "download".
    EXPECT_EQ (launched, juce::StringArray ({ "https://example.invalid/product/shardex" }));
    panel.removeListener (&listener);
}
