#include "panels/MacrosComponent.h"
#include "lookandfeel/ColourIds.h"

MacrosComponent::MacrosComponent (ShardexProcessor&)
{
    setOpaque (true);
}

void MacrosComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
}
