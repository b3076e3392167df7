#pragma once

#include "core/InstanceTick.h"
#include "core/PendingValue.h"
#include "core/params/ParameterSubscription.h"
#include "core/params/ParamsRandomizer.h"

#include <memory>

/**
    Keeps the parameters of a switched-off module out of the randomiser's draw while the
    module stays off.

    It listens to the five enable switches itself. A switch changed on the message thread
    updates the exclusions at once; one changed elsewhere (host automation on the audio
    thread) only raises a flag, which the message thread picks up on the instance's tick or
    right before the next randomisation. The exclusions are therefore only ever edited on the
    message thread.
*/
class RandomiserExclusionRule : private juce::AudioProcessorValueTreeState::Listener
{
public:
    /** frequencyProcessorIds: the frequency processor's parameter IDs in creation order. */
    RandomiserExclusionRule (corvel::ParamsRandomizer& randomiser, juce::AudioProcessorValueTreeState& tree,
                             const juce::StringArray& frequencyProcessorIds, corvel::InstanceTick& tick);
    ~RandomiserExclusionRule() override;

    /** Brings the exclusions in line with the switches. Message thread. */
    void update();

    /** "InputFilterActive", "OutputFilterActive", "waveCrusherActive", "bitCrusherActive",
        "freqProcessorActive". */
    static const juce::StringArray& enableParameterIds();

private:
    struct Group
    {
        juce::String enableId;
        juce::StringArray ids; // representative first
    };

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    corvel::ParamsRandomizer& randomiser;
    juce::AudioProcessorValueTreeState& tree;
    juce::Array<Group> groups;
    corvel::PendingValue<> pending { registration, corvel::PendingValue<>::TickWake::fromAnyThread };
    corvel::InstanceTick& tick;
    corvel::InstanceTick::Registration registration;
    // Last: its notifications reach the members above.
    corvel::ParameterSubscription subscription;

    JUCE_DECLARE_NON_COPYABLE (RandomiserExclusionRule)
};

/**
    The product's randomiser set-up: the fixed exclusions, the sub-ranges of the filter types
    and LFO waveforms, and the rule that follows the module switches (applied once here).
    Call it on the message thread once every module and its parameters exist, and keep the
    returned rule for as long as the randomiser and the tree live.
*/
std::unique_ptr<RandomiserExclusionRule> configureRandomiser (corvel::ParamsRandomizer& randomiser,
                                                              juce::AudioProcessorValueTreeState& tree,
                                                              const juce::StringArray& frequencyProcessorIds,
                                                              corvel::InstanceTick& tick);
