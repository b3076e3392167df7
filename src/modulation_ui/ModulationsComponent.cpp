#include "modulation_ui/ModulationsComponent.h"

namespace qz
{
ModulationsComponent::ModulationsComponent (const juce::ValueTree& tree) : matrixTree (tree)
{
    addAndMakeVisible (framesHolder);
}

void ModulationsComponent::resized()
{
    // The middle third, between the two columns of connections to come, a margin of a
    // twentieth of the height above and below.
    const auto w = getWidth(), h = juce::jmax (0, getHeight() - 2);
    const auto e = (int) (0.05f * (float) h);
    const auto third = (int) ((float) w * 0.33333334f);
    const auto left = juce::jmin (third, w), right = juce::jmin (third, w - left);
    framesHolder.setBounds (left, 1 + e, w - left - right, juce::jmax (0, h - 2 * e));
}

void ModulationsComponent::setDestinationGroups (const DestinationGroups& newGroups)
{
    groups = newGroups;
}
}
