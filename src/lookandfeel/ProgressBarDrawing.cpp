/*
 * Draws a progress bar as a rounded background, then a fill growing from the left when progress
 * lies in 0 to 1 or moving stripes for any other value, then optional centred text.
 */
#include "lookandfeel/ProgressBarDrawing.h"

namespace corvel
{
namespace
{
    void drawStripes (juce::Graphics& g, juce::Colour colour, int width, int height, float corner)
    {
        if (width <= 0 || height <= 0)
            return;

        const int period = 2 * height;
        // The stripes repeat every two heights and shift one pixel per 15 ms, wrapping at the
        // period: height 10 gives period 20, and a counter of 3150 ms gives offset 210 % 20 = 10.
        const int offset = (int) (juce::Time::getMillisecondCounter() / 15 % (juce::uint32) period);
        const float half = (float) period / 2.0f, h = (float) height;

        juce::Path stripes;

        // Starting one offset to the left and running a period past the width covers both ends
        // with slanted stripes.
        for (int x = -offset; x < width + period; x += period)
            stripes.addQuadrilateral ((float) x, 0.0f, (float) x + half, 0.0f, (float) x, h, (float) x - half, h);

        // The stripes show the bar's rounded body through them.
        juce::Image body (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics bodyGraphics (body);
            bodyGraphics.setColour (colour);
            bodyGraphics.fillRoundedRectangle (0.0f, 0.0f, (float) width, h, corner);
        }

        // Filling with the body image shows stripes only where the rounded body is opaque, so the
        // corners stay clear.
        g.setTiledImageFill (body, 0, 0, 1.0f);
        g.fillPath (stripes);
    }
}

void drawRoundedProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                             const juce::String& text)
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);
    const float w = (float) width, h = (float) height, corner = 0.2f * h;

    g.setColour (background);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);

    if (progress >= 0.0 && progress <= 1.0)
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path body;
        body.addRoundedRectangle (0.0f, 0.0f, w, h, corner);
        g.reduceClipRegion (body);
        g.setColour (foreground);
        g.fillRoundedRectangle (0.0f, 0.0f, (float) progress * w, h, corner);
    }
    else
    {
        drawStripes (g, foreground, width, height, corner);
    }

    if (text.isNotEmpty())
    {
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont (0.6f * h);
        g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
    }
}
}
