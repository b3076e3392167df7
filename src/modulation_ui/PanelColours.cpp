/*
 * Helpers for a panel's single colour: find returns it only when the look specifies the id,
 * fillBackground paints with it when present, and setSliderBackgrounds gives one colour to several
 * controls, skipping null entries.
 */
#include "modulation_ui/PanelColours.h"

namespace qz::panelColours
{
std::optional<juce::Colour> find (const juce::Component& panel, int colourId)
{
    if (! panel.getLookAndFeel().isColourSpecified (colourId))
        return std::nullopt;

    return panel.findColour (colourId);
}

void fillBackground (juce::Graphics& g, const juce::Component& panel, int colourId)
{
    if (const auto colour = find (panel, colourId))
        g.fillAll (*colour);
}

void setSliderBackgrounds (std::initializer_list<juce::Component*> controls, juce::Colour colour)
{
    for (auto* control : controls)
        if (control != nullptr)
            control->setColour (juce::Slider::backgroundColourId, colour);
}
}
