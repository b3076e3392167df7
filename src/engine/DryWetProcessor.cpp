#include "engine/DryWetProcessor.h"

namespace qz
{
using Parameter = juce::AudioProcessorValueTreeState::Parameter;
using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

DryWetProcessor::DryWetProcessor (juce::AudioProcessorValueTreeState& tree,
                                  const juce::String& dryId, const juce::String& wetId,
                                  const juce::String& dryBypassId, const juce::String& wetBypassId,
                                  const juce::String& namePrefix, const juce::String& destPrefix)
    : parameters (tree), parameterIds { dryId, wetId, dryBypassId, wetBypassId }, destinationPrefix (destPrefix)
{
    createLevelParameter (dryId, namePrefix + "Dry");
    createLevelParameter (wetId, namePrefix + "Wet");
    createToggleParameter (dryBypassId, namePrefix + "Dry Bypass", "Off", "On");
    createToggleParameter (wetBypassId, namePrefix + "Wet Bypass", "Off", "On");

    for (auto& id : parameterIds)
    {
        parameters.addParameterListener (id, this);
        parameterChanged (id, parameters.getRawParameterValue (id)->load());
    }
}

DryWetProcessor::~DryWetProcessor()
{
    for (auto& id : parameterIds)
        parameters.removeParameterListener (id, this);
}

juce::RangedAudioParameter* DryWetProcessor::createLevelParameter (const juce::String& id, const juce::String& name)
{
    InfinityTextHelper texts { minimumLevel };
    auto attributes = Attributes()
                          .withLabel (" dB")
                          .withStringFromValueFunction ([texts] (float v, int) { return texts.toText (v); })
                          .withValueFromStringFunction ([texts] (const juce::String& t) { return texts.fromText (t); });

    return parameters.createAndAddParameter (std::make_unique<Parameter> (
        juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (minimumLevel, 18.0f), -6.0f, attributes));
}

juce::RangedAudioParameter* DryWetProcessor::createToggleParameter (const juce::String& id, const juce::String& name,
                                                                    const juce::String& offText, const juce::String& onText)
{
    ToggleTextHelper texts { offText, onText };
    auto attributes = Attributes()
                          .withLabel ({})
                          .withStringFromValueFunction ([texts] (float v, int) { return texts.toText (v); })
                          .withValueFromStringFunction ([texts] (const juce::String& t) { return texts.fromText (t); });

    return parameters.createAndAddParameter (std::make_unique<Parameter> (
        juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f, attributes));
}

void DryWetProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == parameterIds[2])
        dryMuted.store (newValue < 0.5f);
    else if (parameterID == parameterIds[3])
        wetMuted.store (newValue < 0.5f);
}
}
