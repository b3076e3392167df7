/*
 * Passes range, default and float attributes to AudioParameterFloat, and keeps the default
 * normalised without snapping, along with the discrete and boolean flags the float base does not
 * hold.
 */
#include "core/params/TreeParameter.h"

namespace corvel
{
TreeParameter::TreeParameter (const juce::ParameterID& parameterID, const juce::String& parameterName,
                              juce::NormalisableRange<float> valueRange, float defaultValue,
                              const juce::AudioProcessorValueTreeStateParameterAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, parameterName, valueRange, defaultValue, attributes.getAudioParameterFloatAttributes()),
      unsnappedDefault (valueRange.convertTo0to1 (defaultValue)),
      discrete (attributes.getDiscrete()),
      boolean (attributes.getBoolean())
{
}
}
