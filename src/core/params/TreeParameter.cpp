#include "core/params/TreeParameter.h"

namespace corvel
{
TreeParameter::TreeParameter (const juce::ParameterID& parameterID, const juce::String& name,
                              juce::NormalisableRange<float> range, float defaultValue,
                              const juce::AudioProcessorValueTreeStateParameterAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, name, range, defaultValue, attributes.getAudioParameterFloatAttributes()),
      unsnappedDefault (range.convertTo0to1 (defaultValue)),
      discrete (attributes.getDiscrete()),
      boolean (attributes.getBoolean())
{
}
}
