#include "panels/BitCrusherComponent.h"
#include "engine/ShardexProcessor.h"

namespace
{
struct BitCrusherLayout
{
    static constexpr float headerPerRestWidth = 0.6f;
};
}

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
    const Frame frame (getWidth(), getHeight());
    placeDryWet (*dryWet, frame);
    getHeader().setBounds (frame.margin, frame.strip, juce::jmin ((int) ((float) frame.restWidth * BitCrusherLayout::headerPerRestWidth), frame.restWidth),
                           frame.headerHeight);
    placeKnobRow ({ &getKnob (0), &getKnob (1), &getKnob (2) }, frame);
}
