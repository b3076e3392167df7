#include "panels/BitCrusherComponent.h"
#include "engine/ShardexProcessor.h"

BitCrusherComponent::BitCrusherComponent (ShardexProcessor& p)
    : ModulePanel (p, p.getBitCrusher().getActiveParameter(), BitCrusherProcessor::isSwitchedOn,
                   { TRANS ("B i t c r u s h"), TRANS ("Bitcrusher disabled"), TRANS ("Bitcrusher enabled") },
                   SwitchWatch::WhileHidden::update)
{
    const auto parameters = p.getBitCrusher().getModulatableParameters();
    addKnob (*parameters[0], TRANS ("drive"), TRANS ("Adjust the drive level"));
    addKnob (*parameters[1], TRANS ("crush"), TRANS ("Crush : bit depth reduction"));
    addKnob (*parameters[2], TRANS ("dwsp"), TRANS ("Downsample : sample rate reduction"));
    dryWet = &addDryWet (*parameters[3], TRANS ("Bitcrusher Dry/Wet Control"));

    getSwitchWatch().updateIfDue();
}

BitCrusherComponent::~BitCrusherComponent() = default;

void BitCrusherComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int unit = (int) ((float) h * 0.18f);
    const int margin = juce::roundToInt ((float) w * 0.02f);

    // The dry/wet slider along the top, a quarter unit in from either side.
    const int strip = juce::jmin (unit / 2, h);
    dryWet->setBounds (unit / 4, 0, juce::jmax (0, w - 2 * (unit / 4)), strip);

    // Below it, inside the margin (none at the top): the header, then the row of knobs.
    const int restWidth = juce::jmax (0, w - 2 * margin);
    const int restHeight = juce::jmax (0, h - strip - margin);
    const int headerHeight = juce::jmin (unit, restHeight);
    getHeader().setBounds (margin, strip, juce::jmin ((int) ((float) restWidth * 0.6f), restWidth), headerHeight);

    const int areaTop = strip + headerHeight, areaHeight = restHeight - headerHeight;
    const int inset = (int) ((float) areaHeight * 0.18f);
    const int rowWidth = juce::jmax (0, restWidth - 2 * inset);
    const int side = (int) ((float) rowWidth * (1.0f / (float) numKnobs));
    const int top = areaTop + (areaHeight - side) / 2;
    int x = margin + inset, left = rowWidth;

    for (int i = 0; i < numKnobs; ++i)
    {
        const int width = juce::jmin (side, left);
        getKnob (i).setBounds (x, top, width, side);
        x += width;
        left -= width;
    }
}
