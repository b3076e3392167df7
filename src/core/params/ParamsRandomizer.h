#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>

namespace corvel
{
/**
    Gives parameters random values: every parameter of the processor's list that has a
    parameter-tree ID and is not excluded, meta parameters first. A parameter draws from its
    sub-range (normalised units) when it has one, else from 0 to 1.

    Message thread. The exclusions are edited on the message thread only; beforeRandomise
    lets their owner bring them up to date right before a draw.
*/
class ParamsRandomizer
{
public:
    ParamsRandomizer (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree);
    /** With a fixed seed, for reproducible draws. */
    ParamsRandomizer (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree, juce::int64 seed);

    /** A part of a parameter's range, in normalised units. */
    struct SubRange
    {
        float start = 0.0f, end = 1.0f;
    };

    void setParamRange (const juce::String& paramID, float start, float end);
    /** The sub-range of the parameter, 0 to 1 when it has none. */
    SubRange getParamRange (const juce::String& paramID) const;

    /** A real value through the parameter's own range to 0 to 1; 0 for an unknown ID. */
    float getNormalisedParamValue (const juce::String& paramID, float realValue) const;

    void randomizeParameter (juce::AudioProcessorParameterWithID& parameter);
    void randomizeAll();

    /** Excluded parameter-tree IDs, compared exactly. */
    juce::StringArray& getExcludedIds() noexcept { return excludedIds; }
    const juce::StringArray& getExcludedIds() const noexcept { return excludedIds; }

    /** Runs at the start of randomizeAll. */
    std::function<void()> beforeRandomise;

private:
    float nextUnitFloat() noexcept;

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& tree;
    juce::Random generator;
    juce::StringArray excludedIds;
    std::map<juce::String, SubRange> ranges;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamsRandomizer)
};
}
