/*
 * Draws a round LED as a filled disc under pie segments. resized rebuilds the disc and segment
 * paths for the new size, and the colour setters repaint only when a colour actually changes.
 */
#include "modulation_ui/Led.h"

namespace qz
{
Led::Led (int segmentCount) : numSegments (juce::jlimit (1, maxSegments, segmentCount))
{
    jassert (segmentCount >= 1 && segmentCount <= maxSegments);
    colours.fill (juce::Colours::black);
    setOpaque (true);
}

void Led::setBackgroundColour (juce::Colour c)
{
    if (c == backgroundColour)
        return;

    backgroundColour = c;
    repaint();
}

void Led::setSegmentColour (int index, juce::Colour c)
{
    if (changeSegmentColour (index, c))
        repaint();
}

// Valid indices run from 0 (the disc) to numSegments.
bool Led::changeSegmentColour (int index, juce::Colour c)
{
    if (index < 0 || index > numSegments || colours[(size_t) index] == c)
        return false;

    colours[(size_t) index] = c;
    return true;
}

void Led::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    disc.clear();
    // The disc fills the whole bounds, while the segments are inset by one pixel, so a rim of disc
    // colour shows around them.
    disc.addEllipse (0.0f, 0.0f, w, h);

    const auto slice = juce::MathConstants<float>::twoPi / (float) numSegments;

    for (int i = numSegments; i >= 1; --i)
    {
        auto& segment = segments[(size_t) i];
        segment.clear();
        // Segment i spans angles 2π − i·slice to 2π − (i−1)·slice, measured clockwise from 12
        // o'clock. With two segments, segment 1 covers π to 2π (the left half) and segment 2
        // covers 0 to π (the right half).
        segment.addPieSegment (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f),
                               juce::MathConstants<float>::twoPi - (float) i * slice,
                               juce::MathConstants<float>::twoPi - (float) (i - 1) * slice, 0.0f);
    }
}

void Led::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (colours[0]);
    g.fillPath (disc);

    // isEnabled is false when a parent is disabled too, so a disabled panel dims its LED.
    const auto alpha = isEnabled() ? 1.0f : 0.5f;

    for (int i = numSegments; i >= 1; --i)
    {
        g.setColour (colours[(size_t) i].withAlpha ((juce::uint8) (alpha == 1.0f ? 255 : juce::roundToInt (255.0f * alpha))));
        g.fillPath (segments[(size_t) i]);
    }
}
}
