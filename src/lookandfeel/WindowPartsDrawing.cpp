/*
 * Free drawing routines that a look calls for pop-up and window parts: bubbles, tooltips,
 * resizers, table headers and call-out boxes. Each one paints straight into the graphics context
 * it is given, using sizes and colours taken from its caller, the look or the component passed in,
 * along with a few fixed greys. None keeps state of its own. The only exception is
 * drawCallOutBody, which fills the caller-owned cache image while it is null and then reuses it on
 * later paints.
 */
#include "lookandfeel/WindowPartsDrawing.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
void drawSpeechBubble (juce::Graphics& g, juce::BubbleComponent& bubble, juce::Point<float> tip, juce::Rectangle<float> body)
{
    // Insets the body by half a pixel on each side so that the 1-pixel outline stroked along its
    // edge stays inside it. Width and height are clamped at 0, so a body under a pixel wide gives
    // an empty rectangle rather than a negative one.
    const juce::Rectangle<float> inner (body.getX() + 0.5f, body.getY() + 0.5f, juce::jmax (0.0f, body.getWidth() - 1.0f),
                                        juce::jmax (0.0f, body.getHeight() - 1.0f));
    juce::Path shape;
    // The allowed area is the body grown to include the tip, so the arrow can reach it. The corner
    // size is 3 and the arrow base is 5% of the body height, e.g. 2 pixels for a 40-pixel body.
    shape.addBubble (inner, body.getUnion ({ tip.x, tip.y, 0.1f, 0.1f }), tip, 3.0f, 0.05f * body.getHeight());

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (shape);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

void drawTooltipBox (CorvelLookAndFeel& look, juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Inset by 1 pixel so the 1-pixel rounded outline is not clipped at the window edge.
    const juce::Rectangle<float> box (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f);
    g.setColour (look.findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (look.findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    juce::AttributedString lines;
    lines.setJustification (juce::Justification::centred);
    // The font height follows the editor height divided by 35, but never drops below 11. For
    // example, a 700-pixel editor gives 20, while a 300-pixel editor gives 11 rather than 8.57.
    lines.append (text, juce::Font (juce::jmax (11.0f, (float) look.editorHeight / 35.0f)),
                  look.findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (lines, 400.0f);
    // The layout is drawn across the whole window, and the centred justification places its lines
    // in the middle.
    layout.draw (g, { 0.0f, 0.0f, (float) width, (float) height });
}

void drawCornerLines (const juce::LookAndFeel& look, juce::Graphics& g, int width, int height, bool mouseOver, bool dragging)
{
    auto colour = look.findColour (colourIds::barBackground).contrasting (0.3f);

    // Hovering brightens the lines only while no drag is running; during a drag the plain
    // contrasted colour stays.
    if (mouseOver && ! dragging)
        colour = colour.brighter (0.4f);

    g.setColour (colour);
    const float w = (float) width, h = (float) height;

    // Each line runs from the bottom edge, at fraction i of the width, to the right edge, at
    // fraction i of the height. It overshoots by a pixel so the ends are not cut short. With i = 0
    // the line is the full diagonal from bottom-left to top-right.
    for (float i : { 0.0f, 0.3f, 0.6f, 0.9f })
        g.drawLine (i * w, h + 1.0f, w + 1.0f, i * h, 1.0f);
}

void drawResizerBar (const CorvelLookAndFeel& look, juce::Graphics& g, int width, int height, bool mouseOver, bool dragging)
{
    const bool horizontal = width > height;
    const float w = (float) width, h = (float) height, t = look.getLineThickness();

    g.setColour (juce::Colours::grey.brighter (0.2f));

    if (horizontal)
        g.fillRect (juce::Rectangle<float> (w / 2.0f - 6.0f, (float) juce::roundToInt (h / 2.0f), 12.0f, t));
    else
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (w / 2.0f), h / 2.0f - 6.0f, t, 12.0f));

    if (mouseOver || dragging)
    {
        g.setColour (look.findColour (juce::TextEditor::focusedOutlineColourId).withAlpha ((juce::uint8) 0x99));

        if (horizontal)
        {
            // The band covers the middle half of the bar's thickness. For example, h = 12 gives
            // top 3 and end 9, so the band is 6 pixels.
            const int top = juce::roundToInt (h / 4.0f);
            g.fillRect (0, top, width, juce::roundToInt (3.0f * h / 4.0f) - top);
        }
        else
        {
            const int left = juce::roundToInt (w / 4.0f);
            g.fillRect (left, 0, juce::roundToInt (3.0f * w / 4.0f) - left, height);
        }
    }
}

void drawTableHeaderBand (const juce::LookAndFeel& look, juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const int w = header.getWidth(), h = header.getHeight();
    g.setColour (juce::Colours::grey.darker (0.1f));
    g.fillRect (0, 0, w, h);
    g.setColour (look.findColour (juce::TextEditor::outlineColourId));

    // Counts visible columns only. Their widths are summed left to right so that each separator
    // lands on the left edge of every column after the first.
    const int columns = header.getNumColumns (true);

    if (columns >= 2 && h > 0)
    {
        int x = 0;

        for (int i = 0; i < columns; ++i)
        {
            if (i > 0)
                g.fillRect (x, 0, 1, h);

            x += header.getColumnWidth (header.getColumnIdOfIndex (i, true));
        }
    }

    // The bottom line sits on the last pixel row, h - 1.
    if (w > 0)
        g.fillRect (0, h - 1, w, 1);
}

void drawTableHeaderCell (juce::Graphics& g, const juce::String& name, int width, int height, int columnFlags)
{
    const float h = (float) height;
    float right = (float) width - 4.0f;
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;

    if (forwards || backwards)
    {
        // The triangle's side is half the cell height, and the triangle starts 1.25 sides left of
        // the right margin. v sets the apex height. For example, with h = 20 and forwards, side is
        // 10, the apex is at y 7 and the base at y 13, so it points up; backwards swaps the two.
        const float side = 0.5f * h, left = right - 1.25f * side, v = (forwards ? 0.35f : 0.65f) * h;
        juce::Path triangle;
        triangle.addTriangle (left, h - v, left + side / 2.0f, v, left + side, h - v);
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (triangle);
        // The name's area then ends where the triangle begins.
        right = left;
    }

    g.setColour (juce::Colours::darkgrey.darker (0.6f));
    g.setFont (juce::Font (0.65f * h).boldened());
    g.drawFittedText (name, 4, 0, juce::roundToInt (right) - 4, height, juce::Justification::centredLeft, 1);
}

void drawCallOutBody (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path, juce::Image& cache)
{
    // The shadow is rendered only while the cache is null, so a cache left filled keeps showing
    // its old shadow after the box or path changes. A zero-sized box leaves the cache null, and
    // the check runs again on the next paint.
    if (cache.isNull() && box.getWidth() > 0 && box.getHeight() > 0)
    {
        cache = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics (cache);
        juce::DropShadow (juce::Colours::grey.withAlpha ((juce::uint8) 0x33), 8, { 0, 2 }).drawForPath (shadowGraphics, path);
    }

    if (cache.isValid())
        g.drawImageAt (cache, 0, 0);

    g.setColour (juce::Colour (0xfc242424));
    g.fillPath (path);
    g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 0xcc));
    g.strokePath (path, juce::PathStrokeType (1.0f));
}
}
