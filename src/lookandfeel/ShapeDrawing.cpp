#include "lookandfeel/ShapeDrawing.h"

namespace corvel
{
void fillPathToFit (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> area)
{
    if (path.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    g.fillPath (path, path.getTransformToScaleToFit (area, true, juce::Justification::centred));
}

juce::Colour withHalfAlpha (juce::Colour colour)
{
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.5f)));
}
}
