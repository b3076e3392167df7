#include "modulation_ui/ModulationsComponent.h"

namespace qz
{
ModulationsComponent::ModulationsComponent (const juce::ValueTree& tree) : matrixTree (tree)
{
}

void ModulationsComponent::setDestinationGroups (const juce::StringArray& prefixes)
{
    destinationGroups = prefixes;
}

void ModulationsComponent::setNestedDestinationGroups (const juce::StringArray& groups)
{
    nestedGroups = groups;
}

void ModulationsComponent::setDestinationGroupColours (const juce::StringArray& groups, const juce::StringArray& colours)
{
    colouredGroups = groups;
    groupColours = colours;
}
}
