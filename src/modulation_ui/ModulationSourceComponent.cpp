/*
 * Builds a modulator's section panel, which keeps the modulator it edits and lays its gain slider
 * into a column at the right edge. The column's margin and width scale with the panel's height.
 * addGainSlider must run before placeGainSlider, because placeGainSlider dereferences the slider.
 * placeGainSlider then returns the margin, the column width and the usable height for the rest of
 * the panel's layout.
 */
#include "modulation_ui/ModulationSourceComponent.h"

namespace qz
{
namespace
{
struct GainColumnLayout
{
    static constexpr float marginPerHeight = 0.1f;       // d
    static constexpr float columnWidthPerHeight = 0.3f;  // c
};
}

ModulationSourceComponent::ModulationSourceComponent (corvel::PluginProcessor& processor, ModulationMatrix& matrix, int colourId,
                                                      ModulationSource* modulator)
    : SectionPanel (processor, matrix, { colourId, true }), source (modulator)
{
}

ModulationSourceComponent::~ModulationSourceComponent() = default;

void ModulationSourceComponent::addGainSlider (ExtendedParamWithIDModulatable& gainParameter)
{
    gain = std::make_unique<GainSliderComponent> (getSectionProcessor(), getSectionMatrix(), gainParameter);
    addAndMakeVisible (*gain);
    tintWithSection ({ gain.get() });
}

ModulationSourceComponent::GainColumn ModulationSourceComponent::placeGainSlider()
{
    const auto width = getWidth(), height = getHeight();
    const auto margin = (int) (GainColumnLayout::marginPerHeight * (float) height);
    // The column is capped at the panel's width so that a panel wider than tall keeps it, but a
    // very narrow one never places it left of its own edge.
    const auto column = juce::jmin ((int) (GainColumnLayout::columnWidthPerHeight * (float) height), width);
    const auto halfMargin = margin / 2;  // e
    const auto usableHeight = juce::jmax (height - halfMargin, 0);

    // Worked example for a 400 x 100 panel: margin 10, column 30, half margin 5, usable height 95.
    // The slider lands at x 375, y 10, size 20 x 85. Taking jmin with usableHeight keeps the
    // height from going negative, and jmax keeps the width at zero or more.
    gain->setBounds (width - column + halfMargin, juce::jmin (margin, usableHeight), juce::jmax (column - 2 * halfMargin, 0),
                     usableHeight - juce::jmin (margin, usableHeight));
    return { margin, column, usableHeight };
}
}
