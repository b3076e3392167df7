#include "panels/WaveCrusherComponent.h"
#include "lookandfeel/ColourIds.h"

WaveCrusherComponent::WaveCrusherComponent (ShardexProcessor&)
{
    setOpaque (true);
}

void WaveCrusherComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
}
