/*
 * Fits stored paths into areas by scaling them proportionally and centring them, skipping empty
 * paths and areas without size, and halves a colour's alpha.
 */
#include "lookandfeel/ShapeDrawing.h"

namespace corvel
{
void fillPathToFit (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area)
{
    if (path.isEmpty())
        return;

    if (const auto transform = fitInto (path, area))
        g.fillPath (path, *transform);
}

std::optional<juce::AffineTransform> fitInto (const juce::Path& path, juce::Rectangle<float> area)
{
    const auto bounds = path.getBounds();

    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return std::nullopt;

    return path.getTransformToScaleToFit (area, true, juce::Justification::centred);
}

juce::Colour withHalfAlpha (juce::Colour colour)
{
    // Alpha 255 halves to 127.5 and rounds to 128; the cap keeps the result a valid byte.
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.5f)));
}
}
