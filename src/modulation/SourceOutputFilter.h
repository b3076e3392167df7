#pragma once

#include <juce_dsp/juce_dsp.h>

namespace qz
{
/**
    The 1 kHz first-order low-pass that softens the jumps of an LFO's or step sequencer's
    output (square edges, ramp resets, random and step changes), followed by a clip to -1..1.
    Passes the signal unchanged until a sample rate is set.
*/
class SourceOutputFilter
{
public:
    /** New coefficients; allocates, so only while preparing. */
    void setSampleRate (float sampleRate);
    void reset() noexcept { filter.reset(); }

    /** Filters and clips numSamples values in place. */
    void process (float* samples, int numSamples) noexcept;

private:
    juce::dsp::IIR::Filter<float> filter;
};
}
