#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvel
{
/**
    A parameter of the processor's tree: what juce::AudioProcessorValueTreeState::Parameter
    is (a float parameter with the tree's attributes: discrete, boolean, the default kept as
    given) except that setValue only stores the value. Listeners, the tree's among them, hear
    of a change through sendValueChangedMessageToListeners (setValueNotifyingHost), which every
    host wrapper sends after setting a value.

    So a value can be set on the audio thread without the tree's listener lock: MIDI control
    does, and tells the listeners and the host later, on the message thread.
*/
class TreeParameter final : public juce::AudioParameterFloat
{
public:
    TreeParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, juce::NormalisableRange<float> valueRange,
                   float defaultValue, const juce::AudioProcessorValueTreeStateParameterAttributes& attributes = {});

    float getDefaultValue() const override { return unsnappedDefault; }
    int getNumSteps() const override { return juce::RangedAudioParameter::getNumSteps(); }
    bool isDiscrete() const override { return discrete; }
    bool isBoolean() const override { return boolean; }

private:
    const float unsnappedDefault;
    const bool discrete, boolean;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TreeParameter)
};
}
