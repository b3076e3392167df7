#include "modulation_ui/ModulationsComponent.h"

namespace qz
{
ModulationsComponent::ModulationsComponent (const juce::ValueTree& tree) : matrixTree (tree)
{
}

void ModulationsComponent::setDestinationGroups (const DestinationGroups& newGroups)
{
    groups = newGroups;
}
}
