/*
 * Paints the editor bars and places the footer's and header's parts from each bar's size. The
 * footer is packed from its right end with StripsFromTheRight, which shrinks strips towards zero
 * width rather than reach into the tooltip line. The header takes every position from fractions of
 * its width and height. It picks a portrait variant when the editor, found through LookRole, is
 * not wider than it is high.
 */
#include "lookandfeel/BarLayouts.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/LookRole.h"
#include "lookandfeel/ShapeDrawing.h"

namespace corvel
{
namespace
{
    /** Takes strips off the right end of a row, never more than is left. */
    class StripsFromTheRight
    {
    public:
        // right is raised to at least left, so remaining() is never negative.
        StripsFromTheRight (int leftEdge, int rightEdge) : left (leftEdge), right (juce::jmax (leftEdge, rightEdge)) {}

        /** The strip's x and width. */
        juce::Range<int> take (int wanted)
        {
            // For example, with left 70 and right 100, take (27) returns 73 to 100 and leaves 3
            // pixels, so a following take (30) gets only 3.
            const int width = juce::jmin (juce::jmax (0, wanted), right - left);
            right -= width;
            return { right, right + width };
        }

        int remaining() const noexcept { return right - left; }

    private:
        int left, right;
    };

    bool isInPortraitEditor (juce::Component& header)
    {
        auto* editor = LookRole::findParent (header, LookRole::editor);
        // A header with no editor parent counts as landscape; a square editor counts as portrait.
        return editor != nullptr && editor->getWidth() <= editor->getHeight();
    }
}

void drawBarBackground (juce::Graphics& g, juce::Component& bar, BarEdge edge, bool hiResDrawing)
{
    g.fillAll (bar.findColour (colourIds::barBackground));

    auto separator = bar.findColour (colourIds::barSeparator);

    // Nothing is drawn over the background when the separator is fully transparent or the bar has
    // no width.
    if (separator.getAlpha() == 0 || bar.getWidth() <= 0)
        return;

    if (! bar.isEnabled())
        separator = withHalfAlpha (separator);

    const float thickness = hiResDrawing ? 0.5f : 1.0f;
    const float y = edge == BarEdge::top ? 0.0f : (float) bar.getHeight() - thickness;

    g.setColour (separator);
    g.fillRect (juce::Rectangle<float> (0.0f, y, (float) bar.getWidth(), thickness));
}

void layoutFooter (juce::Component& footer, const FooterParts& parts)
{
    const int w = footer.getWidth(), h = footer.getHeight();
    // The row starts one pixel down, below the top separator line.
    const int lineHeight = juce::jmax (0, h - 1);
    const int tooltipWidth = juce::jmin (w, juce::roundToInt (0.7f * (float) w));
    parts.tooltipLine.setBounds (0, 1, tooltipWidth, lineHeight);

    const int icon = juce::roundToInt (0.65f * (float) h);
    const int halfIcon = juce::roundToInt (0.5f * (float) icon);
    // With h = 80: icon 52, halfIcon 26, lineHeight 79, and iconY = 1 + 27 / 2 = 14.
    const int iconY = 1 + (lineHeight - icon) / 2;
    StripsFromTheRight strips (tooltipWidth, w);

    auto placeIcon = [&] (juce::Component& c)
    {
        const auto strip = strips.take (icon);
        c.setBounds (strip.getStart() + (strip.getLength() - icon) / 2, iconY, icon, icon);
    };

    // From the right: a 27-pixel margin, preferences, a 1-pixel gap, freezer, half an icon, the
    // MIDI switch, half an icon, then the text-button strip.
    strips.take (27);
    placeIcon (parts.preferencesButton);
    strips.take (1);
    placeIcon (parts.freezerButton);
    strips.take (halfIcon);
    placeIcon (parts.midiSwitch);
    strips.take (halfIcon);

    // The footer shows one of the two MIDI text buttons at a time, in the same place.
    const int quarter = juce::roundToInt (0.25f * (float) icon);
    const auto strip = strips.take (juce::roundToInt (4.5f * (float) icon));
    // The text buttons are inset a quarter icon top and bottom. With h = 80 this gives y 14 and
    // height 53, in a strip 234 wide.
    const juce::Rectangle<int> textButtonArea (strip.getStart(), quarter + 1, strip.getLength(),
                                               juce::jmax (0, lineHeight - 2 * quarter));
    parts.midiLearnButton.setBounds (textButtonArea);
    parts.midiMapButton.setBounds (textButtonArea);
}

void layoutHeader (juce::Component& header, const HeaderParts& parts)
{
    // In portrait, the name row moves to 35% of the height and its size drops to 40%.
    const bool portrait = isInPortraitEditor (header);
    const float w = (float) header.getWidth(), h = (float) header.getHeight();
    auto round = [] (float v) { return juce::roundToInt (v); };

    // With w = 1000 and h = 100 in landscape: the name is 200 wide at x 400, y 30, size 50; next
    // sits at x 604 and previous at x 346.
    const int nameWidth = round (0.2f * w);
    const int nameX = round (0.5f * (w - (float) nameWidth));
    const int nameY = round ((portrait ? 0.35f : 0.3f) * h);
    const int size = round ((portrait ? 0.4f : 0.5f) * h);
    parts.presetName.setBounds (nameX, nameY, nameWidth, size);
    parts.next.setBounds (nameX + nameWidth + 4, nameY, size, size);
    parts.previous.setBounds (nameX - size - 4, nameY, size, size);

    // Undo, redo, A, copy and B are bottom-aligned to the name row's bottom, here 80, with undo 49
    // and state 45 pixels.
    const int undoSize = round (0.98f * (float) size), stateSize = round (0.9f * (float) size);
    const int copySize = round (0.75f * (float) size);
    const int bottom = nameY + size;

    const int undoOffset = round ((portrait ? 2.4f : 3.0f) * (float) undoSize);
    // previous must already be placed, as undo is measured from its x: 346 − 147 = 199, with redo
    // at 248.
    const int undoX = parts.previous.getX() - undoOffset;
    parts.undo.setBounds (undoX, bottom - undoSize, undoSize, undoSize);
    parts.redo.setBounds (undoX + undoSize, bottom - undoSize, undoSize, undoSize);

    // The states start one undo width past next's right edge (half a width in portrait): 654 + 49
    // = 703.
    const int statesX = parts.next.getRight() + (portrait ? undoSize / 2 : undoSize);
    parts.stateA.setBounds (statesX, bottom - stateSize, stateSize, stateSize);
    parts.copyState.setBounds (statesX + stateSize, bottom - copySize, copySize, copySize);
    parts.stateB.setBounds (statesX + stateSize + copySize, bottom - stateSize, stateSize, stateSize);

    // randomize is optional. It sits two state widths past B's x and is centred on B vertically,
    // at the name row's size.
    if (auto* randomize = parts.randomize)
    {
        const auto& b = parts.stateB;
        randomize->setBounds (b.getX() + 2 * stateSize + (b.getWidth() - size) / 2, b.getY() + (b.getHeight() - size) / 2,
                              size, size);
    }

    const int logoY = round (0.1f * h), logoHeight = round (0.8f * h);
    const int rightLogoY = round (0.25f * h), rightLogoWidth = round (0.2f * w), rightLogoHeight = round (0.6f * h);

    // In portrait, the left logo is wider (20% against 15%) and the right logo moves 16 pixels in
    // from its landscape place.
    if (portrait)
    {
        parts.leftLogo.setBounds (16, logoY, round (0.2f * w), logoHeight);
        parts.rightLogo.setBounds (round (0.8f * w) - 16, rightLogoY, rightLogoWidth, rightLogoHeight);
    }
    else
    {
        parts.leftLogo.setBounds (16, logoY, round (0.15f * w), logoHeight);
        parts.rightLogo.setBounds (round (0.8f * w), rightLogoY, rightLogoWidth, rightLogoHeight);
    }
}
}
