/*
 * Builds the bit-crusher panel from the processor's bit-crusher parameters. It makes three knobs
 * and a dry/wet control, binds the header switch to the active parameter, and places everything in
 * ModulePanel's frame.
 */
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
    : ModulePanel (p, p.getBitCrusher().getParameters().active, BitCrusherProcessor::isSwitchedOn, SwitchWatch::WhileHidden::update)
{
    const auto parameters = p.getBitCrusher().getParameters();
    drive = &addKnob (parameters.drive);
    crush = &addKnob (parameters.crush);
    downsample = &addKnob (parameters.downsample);
    dryWet = &addDryWet (parameters.dryWet);
    retranslate();

    // Runs last, once all four controls exist, so any update it brings reaches them as well.
    getSwitchWatch().updateIfDue();
}

BitCrusherComponent::~BitCrusherComponent() = default;

void BitCrusherComponent::retranslate()
{
    setHeaderTexts ({ TRANS ("B i t c r u s h"), TRANS ("Bitcrusher disabled"), TRANS ("Bitcrusher enabled") });
    drive->setTexts (TRANS ("drive"), TRANS ("Adjust the drive level"));
    crush->setTexts (TRANS ("crush"), TRANS ("Crush : bit depth reduction"));
    downsample->setTexts (TRANS ("dwsp"), TRANS ("Downsample : sample rate reduction"));
    dryWet->setTexts ({}, TRANS ("Bitcrusher Dry/Wet Control"));
}

void BitCrusherComponent::resized()
{
    const Frame frame (getWidth(), getHeight());
    placeDryWet (*dryWet, frame);
    // The header takes 60% of the rest width and never more than all of it: a rest width of 200
    // gives a header 120 wide.
    getHeader().setBounds (frame.margin, frame.strip, juce::jmin ((int) ((float) frame.restWidth * BitCrusherLayout::headerPerRestWidth), frame.restWidth),
                           frame.headerHeight);
    placeKnobRow ({ drive, crush, downsample }, frame);
}
