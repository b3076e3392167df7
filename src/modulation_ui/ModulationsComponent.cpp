#include "modulation_ui/ModulationsComponent.h"

namespace qz
{
ModulationsComponent::ModulationsComponent (const juce::ValueTree& tree) : matrixTree (tree)
{
    gallery.setOpaque (true);
    addChildComponent (tabs);
    addAndMakeVisible (gallery);
}

void ModulationsComponent::resized()
{
    // The middle third, between the two columns of connections to come, a margin of a
    // twentieth of the height above and below.
    const auto w = getWidth(), h = juce::jmax (0, getHeight() - 2);
    const auto e = (int) (0.05f * (float) h);
    const auto third = (int) ((float) w * 0.33333334f);
    const auto left = juce::jmin (third, w), right = juce::jmin (third, w - left);
    const auto top = 1 + e, height = juce::jmax (0, h - 2 * e), middle = w - left - right;
    gallery.setBounds (left, top, middle, height);
    // The tab strip stands against the gallery's left edge, over the left column.
    const auto tabsWidth = juce::jmin ((int) (0.16f * (float) middle), middle);
    tabs.setBounds (left - tabsWidth, top, tabsWidth, height);
}

void ModulationsComponent::setDestinationGroups (const DestinationGroups& newGroups)
{
    groups = newGroups;
}
}
