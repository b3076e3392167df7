/*
 * Screens a rendered buffer and compares two buffers. findOutputFault walks channel by channel and
 * reports only the first problem it meets. A sample may be non-finite, subnormal, or part of an
 * over-loud run. maxDifference returns the largest gap between two buffers from a starting sample.
 */
#include "OutputChecks.h"

#include <cmath>

namespace shardex::validator
{
std::string findOutputFault (const juce::AudioBuffer<float>& output)
{
    for (int c = 0; c < output.getNumChannels(); ++c)
    {
        const auto* samples = output.getReadPointer (c);
        int loudRun = 0;

        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const auto x = samples[i];
            const auto where = " at sample " + std::to_string (i) + " of channel " + std::to_string (c);

            if (! std::isfinite (x))
                return "non-finite output" + where;

            if (std::fpclassify (x) == FP_SUBNORMAL)
                return "subnormal output " + std::to_string (x) + where;

            // The run counts consecutive samples above 4 × 1.1 = 4.4 and resets on any quieter
            // sample, so the 1025th loud sample in a row fails.
            loudRun = std::abs (x) > limiterCeiling * limiterMargin ? loudRun + 1 : 0;

            if (loudRun > limiterAttackAllowance)
                return "output above the limiter's ceiling for " + std::to_string (loudRun) + " samples (" + std::to_string (x) + ")" + where;
        }
    }

    return {};
}

// Only the overlap is compared, in both channels and samples. It yields 0 when fromSample is past
// either buffer's end.
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int fromSample)
{
    float result = 0.0f;

    for (int c = 0; c < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = fromSample; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            result = juce::jmax (result, std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return result;
}
}
