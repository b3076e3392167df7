#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/**
    The factories every host-visible parameter is made with. Each creates the parameter in the
    tree with its range, default, label, flags and value texts and returns it.

    An ID the tree already holds is a programming error: it asserts in debug builds and returns
    null (the tree keeps the first parameter), so callers must check the result.
*/
namespace qz::ParamsUtils
{
juce::RangedAudioParameter* createAndAddBoolParam (juce::AudioProcessorValueTreeState& tree,
                                                   const juce::String& id, const juce::String& name, bool defaultValue,
                                                   const juce::String& offText, const juce::String& onText,
                                                   bool isMeta, bool isAutomatable, int versionHint);

juce::RangedAudioParameter* createAndAddIntParam (juce::AudioProcessorValueTreeState& tree,
                                                  const juce::String& id, const juce::String& name,
                                                  int minimum, int maximum, int interval, int defaultValue,
                                                  const juce::StringArray& valueTexts, const juce::String& label,
                                                  bool isMeta, bool isAutomatable, int versionHint);

juce::RangedAudioParameter* createAndAddFloatParam (juce::AudioProcessorValueTreeState& tree,
                                                    const juce::String& id, const juce::String& name,
                                                    const juce::NormalisableRange<float>& range, const juce::String& label,
                                                    int decimals, float defaultValue,
                                                    bool isMeta, bool isAutomatable, bool isDiscrete, int versionHint);

/** The text-to-value function of a continuous parameter: the parse function's value when it
    is a finite number, else the parameter's current value. A typed "nan" or "inf" thus leaves
    the parameter as it was: a non-finite value would stay in it and in every preset saved. */
std::function<float (const juce::String&)> readTypedNumber (juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                                           std::function<float (const juce::String&)> parse);
}
