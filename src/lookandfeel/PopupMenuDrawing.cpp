/*
 * Draws popup-menu pieces for whichever look is passed in: separators, items, section headers and
 * the ideal item size. Each reads its colours and menu font from that look, so the same drawing
 * follows the calling look's settings. An item row is split into a square icon column at the left,
 * the text, and an optional submenu arrow slot at the right, with a shortcut right-aligned over
 * the text area.
 */
#include "lookandfeel/PopupMenuDrawing.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ShapeDrawing.h"

#include <cmath>

namespace corvel
{
namespace
{
    /** The font shrinks to fit a text wider than the item, and never exceeds 3/4 of its height. */
    juce::Font fitItemFont (juce::Font font, const juce::String& text, int width, int height)
    {
        // The width is measured at the full item height with no horizontal squeeze, before any cap
        // applies.
        const int textWidth = (int) std::ceil (font.withHeight ((float) height).withHorizontalScale (1.0f).getStringWidthFloat (text));
        // Example: text 200 wide in a 100 by 20 item gives 10, under the cap of 15; text that fits
        // gets 20, capped to 15.
        const int fitting = textWidth <= width ? height : (int) ((float) height * (float) width / (float) textWidth);
        return font.withHeight (juce::jmin ((float) fitting, 0.75f * (float) height));
    }
}

void drawMenuSeparator (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The line is one pixel tall, a pixel above the middle: a 10-tall area puts it at row 4.
    const int h = area.getHeight(), offset = juce::jmin (h / 2 - 1, h);
    g.setColour (juce::Colour (0x66999999));
    g.fillRect (area.getX() + 2, area.getY() + offset, juce::jmax (0, area.getWidth() - 4), juce::jmin (h - offset, 1));
}

void drawMenuItem (juce::LookAndFeel& look, juce::Graphics& g, juce::Rectangle<int> area, MenuItemState state,
                   const juce::String& text, const juce::String& shortcutText, const juce::Drawable* icon,
                   const juce::Colour* textColour)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto plainText = textColour != nullptr ? *textColour : look.findColour (juce::PopupMenu::textColourId);
    const auto highlightedText = look.findColour (juce::PopupMenu::highlightedTextColourId);

    if (state.highlighted || state.ticked)
    {
        const auto band = look.findColour (juce::PopupMenu::highlightedBackgroundColourId);
        // A ticked item gets the band fully opaque, a highlighted one only faintly.
        g.setColour (band.withAlpha ((juce::uint8) (state.ticked ? 0xff : 0x33)));
        g.fillRect (x + 1, y + 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2));
    }

    const auto font = fitItemFont (look.getPopupMenuFont(), text, w, h);
    g.setFont (font);

    // Inactive items keep their colours at 40% opacity, reapplied each time the colour changes
    // below.
    auto useColour = [&g, &state] (juce::Colour colour)
    {
        g.setColour (colour);

        if (! state.active)
            g.setOpacity (0.4f);
    };

    useColour (state.highlighted || state.ticked ? highlightedText : plainText);

    // The icon column, square, at the left.
    const int side = juce::jmin (w - 2, h - 2);
    const juce::Rectangle<float> iconArea ((float) (x + 4), (float) (y + 4), (float) juce::jmax (0, side - 6),
                                           (float) (h - 2 > 6 ? h - 8 : 0));

    if (icon != nullptr)
    {
        // An item too small for an icon area skips the icon.
        if (! iconArea.isEmpty())
            icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (state.ticked && ! state.hasSubMenu)
    {
        // Without an icon, a ticked item with no submenu draws the tick in the icon column
        // instead.
        const float iw = iconArea.getWidth(), ih = iconArea.getHeight();
        fillPathToFit (g, look.getTickShape (1.0f),
                       { iconArea.getX() + 0.1f * iw, iconArea.getY() + 0.15f * ih, 0.8f * iw, 0.75f * ih });
    }

    int arrowWidth = 0;

    if (state.hasSubMenu)
    {
        // Ticking, not highlighting, changes the arrow's colour.
        useColour (state.ticked ? highlightedText : plainText);

        const float arrow = 0.6f * look.getPopupMenuFont().getAscent();
        // The arrow is sized from the look's menu font, not the fitted one, and never wider than
        // the space right of the icon column.
        arrowWidth = juce::jmin ((int) arrow, w - 2 - side);
        // Right-aligned inside the item's one-pixel inset and vertically centred.
        const float left = (float) (x + 1 + (w - 2) - arrowWidth);
        const float centre = (float) (y + 1 + (h - 2) / 2);

        juce::Path triangle;
        triangle.addTriangle (left, centre - arrow / 2.0f, left, centre + arrow / 2.0f, left + 0.6f * arrow, centre);
        g.fillPath (triangle);
    }

    // Restores the item's text colour, which the arrow may have changed.
    useColour (state.highlighted || state.ticked ? highlightedText : plainText);
    // The text runs from the icon column to 3 pixels before the arrow.
    const juce::Rectangle<int> textArea (x + 1 + side, y + 1, juce::jmax (0, w - 2 - side - arrowWidth - 3), h - 2);
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    if (shortcutText.isNotEmpty())
    {
        // The shortcut shares the text area, right-aligned, at three quarters height and slightly
        // narrowed.
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutText, textArea, juce::Justification::centredRight, true);
    }
}

void drawMenuSectionHeader (juce::LookAndFeel& look, juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name)
{
    drawMenuSectionHeader (look, g, area, name, look.getPopupMenuFont());
}

void drawMenuSectionHeader (juce::LookAndFeel& look, juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name,
                            const juce::Font& font)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // A tenth of the height is left above and below the band: a 20-tall header gets a 16-tall
    // band.
    const int margin = juce::roundToInt (0.1f * (float) h);

    g.setColour (look.findColour (colourIds::popupSectionHeaderBand));
    g.fillRect (x, y + margin, juce::jmax (0, w), juce::jmax (0, h - 2 * margin));

    g.setFont (font.boldened());
    g.setColour (look.findColour (juce::PopupMenu::headerTextColourId));
    // The name is inset 6 pixels on each side and spans the full height.
    g.drawFittedText (name, x + 6, y, juce::jmax (0, w - 12), juce::jmax (0, h), juce::Justification::centredLeft, 1);
}

juce::Point<int> getIdealMenuItemSize (juce::LookAndFeel& look, const juce::String& text, bool separator, int standardHeight)
{
    // A separator is 50 wide and half the standard height, or 10 when none is given.
    if (separator)
        return { 50, standardHeight > 0 ? standardHeight / 2 : 10 };

    auto font = look.getPopupMenuFont();
    int height;

    if (standardHeight > 0)
    {
        // The font is capped so the standard height is 1.3 times it: a standard height of 26
        // allows at most 20.
        font = font.withHeight (juce::jmin (font.getHeight(), (float) standardHeight / 1.3f));
        height = standardHeight;
    }
    else
    {
        // Without a standard height the item is 1.1 times the font tall.
        height = juce::roundToInt (1.1f * font.getHeight());
    }

    // A standard height adds 2.5 heights of room beyond the text, 60 for a 24-tall item; otherwise
    // the width is the text alone.
    const int width = (int) std::ceil (font.getStringWidthFloat (text)) + (standardHeight > 0 ? (int) ((float) height * 2.5f) : 0);
    return { width, height };
}
}
