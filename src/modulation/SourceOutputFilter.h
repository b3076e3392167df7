#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace qz
{
/**
    The 1 kHz first-order low-pass that softens the jumps of an LFO's or step sequencer's
    output (square edges, ramp resets, random and step changes), followed by a clip to -1..1.
    Passes the signal unchanged until a sample rate is set.

    The recursion is JUCE's first-order IIR filter's, step for step, on JUCE's coefficients;
    kept here so that a source's two channels can run in one loop.
*/
class SourceOutputFilter
{
public:
    /** New coefficients for a rate other than the last one; that allocates, so only while
        preparing. */
    void setSampleRate (float sampleRate);
    void reset() noexcept { state = 0.0f; }

    /** Filters and clips numSamples values in place. */
    void process (float* samples, int numSamples) noexcept;

    /** Both channels' filters in one loop: each recursion waits on its own last sample only,
        so the processor overlaps them. The same result as each filter's process. */
    static void processPair (SourceOutputFilter& first, float* firstSamples,
                             SourceOutputFilter& second, float* secondSamples, int numSamples) noexcept;

private:
    float step (float input) noexcept
    {
        const auto output = input * b0 + state;
        state = (input * b1) - (output * a1);
        return output;
    }

    void finishBlock (float* samples, int numSamples) noexcept;
    bool hasRate() const noexcept { return preparedRate > 0.0f; }

    float preparedRate = 0.0f;
    float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f;
    float state = 0.0f;
};

/** Filters a source's first numChannels output channels (at most two) from startSample on,
    the two side by side where there are two. */
inline void filterOutputs (std::array<SourceOutputFilter, 2>& filters, float* const* outputs,
                           int startSample, int numSamples, int numChannels) noexcept
{
    if (numChannels >= 2)
        SourceOutputFilter::processPair (filters[0], outputs[0] + startSample,
                                         filters[1], outputs[1] + startSample, numSamples);
    else if (numChannels == 1)
        filters[0].process (outputs[0] + startSample, numSamples);
}
}
