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
    : ModulePanel (p, p.getBitCrusher().getParameters().active, BitCrusherProcessor::isSwitchedOn,
                   { TRANS ("B i t c r u s h"), TRANS ("Bitcrusher disabled"), TRANS ("Bitcrusher enabled") },
                   SwitchWatch::WhileHidden::update)
{
    const auto parameters = p.getBitCrusher().getParameters();
    drive = &addKnob (parameters.drive, TRANS ("drive"), TRANS ("Adjust the drive level"));
    crush = &addKnob (parameters.crush, TRANS ("crush"), TRANS ("Crush : bit depth reduction"));
    downsample = &addKnob (parameters.downsample, TRANS ("dwsp"), TRANS ("Downsample : sample rate reduction"));
    dryWet = &addDryWet (parameters.dryWet, TRANS ("Bitcrusher Dry/Wet Control"));

    getSwitchWatch().updateIfDue();
}

BitCrusherComponent::~BitCrusherComponent() = default;

void BitCrusherComponent::resized()
{
    const Frame frame (getWidth(), getHeight());
    placeDryWet (*dryWet, frame);
    getHeader().setBounds (frame.margin, frame.strip, juce::jmin ((int) ((float) frame.restWidth * BitCrusherLayout::headerPerRestWidth), frame.restWidth),
                           frame.headerHeight);
    placeKnobRow ({ drive, crush, downsample }, frame);
}
