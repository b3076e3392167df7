/*
 * Paints the about-and-preferences window. The window background is split into a darker top half
 * and the plain colour below. Tabs sit edge to edge and brighten, with dimmer text, as the hover
 * amount rises. Each tab draws outline strips on all sides but its left and the side facing the
 * content, and the area behind the front tab draws two lines along the bar's long edges. The text
 * colour comes from findTabTextColour and is then divided by the hover divisor and scaled by the
 * alpha factor.
 */
#include "lookandfeel/AboutAndPrefsLookAndFeel.h"
#include "lookandfeel/ColourIds.h"

namespace corvel
{
AboutAndPrefsLookAndFeel::AboutAndPrefsLookAndFeel()
{
    // The accent is read once, when the look is built; a later change of the accent colour does
    // not reach this highlight.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, findColour (colourIds::accent));
}

AboutAndPrefsLookAndFeel::~AboutAndPrefsLookAndFeel() = default;

void AboutAndPrefsLookAndFeel::fillResizableWindowBackground (juce::Graphics& g, int w, int h,
                                                              const juce::BorderSize<int>&, juce::ResizableWindow& window)
{
    // A darker top half; each half keeps its own rounded corners.
    const auto background = window.findColour (juce::ResizableWindow::backgroundColourId);
    // For example, h = 300 gives two halves of 150 pixels, each filled as its own rounded
    // rectangle with 4-pixel corners.
    const float width = (float) w, half = (float) h / 2.0f;

    g.setColour (background.darker (0.15f));
    g.fillRoundedRectangle (0.0f, 0.0f, width, half, 4.0f);
    g.setColour (background);
    g.fillRoundedRectangle (0.0f, half, width, half, 4.0f);
}

int AboutAndPrefsLookAndFeel::getTabButtonOverlap (int)
{
    // With no overlap, each tab's right strip is the only line between it and its neighbour.
    return 0;
}

void AboutAndPrefsLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                              bool isMouseDown)
{
    const auto area = button.getActiveArea().toFloat();
    const auto tabColour = button.getTabBackgroundColour();
    float textDivisor = 1.0f;

    // The front tab keeps the plain tab colour. Any other tab starts 10% darker and brightens by
    // 0.2 times the hover amount, so a hover of 1 brightens it by 0.2 and sets the text divisor to
    // 1.5.
    if (button.getToggleState())
    {
        g.setColour (tabColour);
    }
    else
    {
        const float hover = getHoverAmount (button, isMouseOver);
        g.setColour (tabColour.darker (0.1f).brighter (0.2f * hover));
        textDivisor = 1.0f + 0.5f * hover;
    }

    g.fillRect (area);

    // No line on the left: a tab's right line is its neighbour's separator.
    const float t = getLineThickness();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    auto strips = area;
    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));

    // Each test skips the strip on the side that faces the content. The strips are cut from a
    // shrinking copy of the area, so no corner is painted twice.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (strips.removeFromTop (t));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (strips.removeFromBottom (t));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect (strips.removeFromRight (t));

    // The alpha factor is 0.3 while disabled, 1 under the mouse or while pressed, and 0.8
    // otherwise.
    const float alphaFactor = ! button.isEnabled() ? 0.3f : (isMouseOver || isMouseDown ? 1.0f : 0.8f);
    auto text = withChannelsDivided (findTabTextColour (button, tabColour, alphaFactor), textDivisor);
    // The alpha is scaled a second time, which also hits the fallback colour that already carries
    // the factor: 0.8 gives 204, then 163.
    text = text.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (alphaFactor * (float) text.getAlpha())));

    drawTabText (button, g, text);
}

juce::Colour AboutAndPrefsLookAndFeel::findTabTextColour (juce::TabBarButton& button, juce::Colour tabColour,
                                                          float alphaFactor) const
{
    // A front tab looks up the front text id, any other tab the plain text id.
    const auto id = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId;

    // The bar's own colour wins over this look's. Outside a bar, both are skipped and the contrast
    // fallback is used.
    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        if (bar->isColourSpecified (id))
            return bar->findColour (id);

        if (isColourSpecified (id))
            return findColour (id);
    }

    // Black text when the tab's perceived brightness is at least 0.5, white otherwise.
    const auto contrast = tabColour.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white;
    return contrast.withAlpha ((juce::uint8) juce::roundToInt (alphaFactor * 255.0f));
}

void AboutAndPrefsLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w,
                                                             int h)
{
    const float t = getLineThickness(), width = (float) w, height = (float) h;
    g.setColour (bar.findColour (juce::TabbedButtonBar::tabOutlineColourId));

    // A vertical bar gets lines on its left and right edges, a horizontal one on its top and
    // bottom, each one line thick.
    if (bar.isVertical())
    {
        g.fillRect (0.0f, 0.0f, t, height);
        g.fillRect (width - t, 0.0f, t, height);
    }
    else
    {
        g.fillRect (0.0f, 0.0f, width, t);
        g.fillRect (0.0f, height - t, width, t);
    }
}
}
