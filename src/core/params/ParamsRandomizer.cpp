/*
 * Draws random normalised values for the processor's parameters, each within its stored sub-range,
 * from one juce::Random generator. randomizeAll runs beforeRandomise first, then makes two passes,
 * meta parameters then the rest. It skips parameters that lack a tree ID or are excluded, and
 * hands each remaining one to randomizeParameter.
 */
#include "core/params/ParamsRandomizer.h"
#include "core/ThreadRules.h"

#include <cmath>

namespace corvel
{
ParamsRandomizer::ParamsRandomizer (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& t)
    : processor (p), tree (t)
{
}

// A fixed seed gives the same sequence of draws on every run.
ParamsRandomizer::ParamsRandomizer (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& t, juce::int64 seed)
    : processor (p), tree (t), generator (seed)
{
}

void ParamsRandomizer::setParamRange (const juce::String& paramID, float start, float end)
{
    jassert (threadrules::isMessageThread());
    // Stored as given. A start above the end draws from start down towards end.
    ranges[paramID] = SubRange { start, end };
}

ParamsRandomizer::SubRange ParamsRandomizer::getParamRange (const juce::String& paramID) const
{
    auto it = ranges.find (paramID);
    // A parameter without a stored sub-range draws over the whole 0 to 1 range.
    return it != ranges.end() ? it->second : SubRange {};
}

float ParamsRandomizer::getNormalisedParamValue (const juce::String& paramID, float realValue) const
{
    // getParameter gives nullptr for an unknown ID.
    if (auto* p = tree.getParameter (paramID))
        return p->convertTo0to1 (realValue);

    return 0.0f;
}

float ParamsRandomizer::nextUnitFloat() noexcept
{
    // Maps a 32-bit draw onto [0, 1) in steps of 2⁻³². Float rounding can reach 1: 4294967295 /
    // 4294967296 rounds to 1.0f, so that case is moved to the largest float below 1.
    const auto r = (float) (juce::uint32) generator.nextInt() / 4294967296.0f;
    return r < 1.0f ? r : std::nextafter (1.0f, 0.0f);
}

void ParamsRandomizer::randomizeParameter (juce::AudioProcessorParameterWithID& parameter)
{
    jassert (threadrules::isMessageThread());

    const auto range = getParamRange (parameter.getParameterID());
    // Example: sub-range 0.2 to 0.6 with a draw of 0.5 gives 0.4, a normalised value.
    const auto value = range.start + (range.end - range.start) * nextUnitFloat();
    parameter.setValueNotifyingHost (value);
}

void ParamsRandomizer::randomizeAll()
{
    jassert (threadrules::isMessageThread());

    // Runs before the exclusions are read, so the owner can update them for this draw.
    if (beforeRandomise)
        beforeRandomise();

    // Meta parameters first: they may move others, which then get their own draw.
    for (auto metaPass : { true, false })
    {
        for (auto* p : processor.getParameters())
        {
            if (p->isMetaParameter() != metaPass)
                continue;

            // Parameters of another type or with an empty ID have no tree ID to match or exclude,
            // so they keep their value.
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                if (withId->getParameterID().isNotEmpty() && ! excludedIds.contains (withId->getParameterID()))
                    randomizeParameter (*withId);
        }
    }
}
}
