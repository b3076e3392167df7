/*
 * Holds the shared outline and its grey fill, recomputing the fill when enablement changes or a
 * new picture arrives.
 */
#include "panels/WaveformDisplayBase.h"

WaveformDisplayBase::WaveformDisplayBase()
{
    setInterceptsMouseClicks (false, false);
}

WaveformDisplayBase::~WaveformDisplayBase() = default;

void WaveformDisplayBase::pictureChanged()
{
    updateFill();
    repaint();
}

void WaveformDisplayBase::updateFill()
{
    // isEnabled counts the parents; opaque grey gives alpha 255 enabled and 102 disabled.
    const auto alpha = juce::Colours::grey.getFloatAlpha() * (isEnabled() ? 1.0f : 0.4f);
    const auto newFill = juce::Colours::grey.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (alpha * 255.0f)));

    if (newFill != fill)
    {
        fill = newFill;
        repaint();
    }
}

void WaveformDisplayBase::enablementChanged()
{
    updateFill();
}

void WaveformDisplayBase::paint (juce::Graphics& g)
{
    // An empty path has no bounds to fit into the display.
    if (outline.isEmpty())
        return;

    g.setColour (fill);
    g.fillPath (outline, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                             .getTransformToFit (outline.getBounds(), getLocalBounds().toFloat()));
}
