#include "controls/AttachedControlBase.h"

namespace corvel
{
AttachedControlBase::AttachedControlBase (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID)
    : AttachedParamsControlBase (tree, juce::StringArray (parameterID)), paramID (parameterID)
{
}
}
