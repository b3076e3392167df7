#include "panels/ShardexMainComponent.h"
#include "editor/ShardexEditor.h"
#include "lookandfeel/ColourIds.h"

ShardexMainComponent::ShardexMainComponent (ShardexEditor& e) : editor (e)
{
    setOpaque (true);
}

void ShardexMainComponent::resized()
{
    int w = getWidth(), h = getHeight();
    const int margin = juce::roundToInt (0.01f * (float) w);
    modulationsBounds = {};

    if (editor.isShowingModulations())
    {
        const int share = juce::jmin (juce::roundToInt (0.33f * (float) h), h);
        modulationsBounds = { 0, h - share, w, share };
        h -= share;
    }

    // Inside the margin, the rack takes what the top row of panels leaves.
    const int innerWidth = juce::jmax (0, w - 2 * margin), innerHeight = juce::jmax (0, h - 2 * margin);
    const int topRowHeight = juce::jmin ((int) (0.4f * (float) innerHeight), innerHeight);
    rackBounds = { margin, margin + topRowHeight, innerWidth, innerHeight - topRowHeight };
    repaint();
}

void ShardexMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
}

void ShardexMainComponent::paintOverChildren (juce::Graphics& g)
{
    // A hairline along the top of the modulation area.
    if (! modulationsBounds.isEmpty())
    {
        g.setColour (findColour (corvel::colourIds::panelBackground).contrasting (0.5f));
        g.fillRect (modulationsBounds.withHeight (1));
    }
}
