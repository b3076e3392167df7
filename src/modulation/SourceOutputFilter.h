#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

    /** A state from which the input value would come out as it is: where a long run of it
        would have left the filter. */
    void settleAt (float input) noexcept { state = input - input * b0; }

    /** Filters and clips numSamples values in place. */
    void process (float* samples, int numSamples) noexcept;

    /** Both channels' filters in one loop: each recursion waits on its own last sample only,
        so the processor overlaps them. The same result as each filter's process. */
    static void processPair (SourceOutputFilter& first, float* firstSamples,
                             SourceOutputFilter& second, float* secondSamples, int numSamples) noexcept;

    /** One channel's share of a batch: the filter and the samples it filters in place, and
        where to put the largest magnitude among them once filtered (if anywhere). */
    struct Job
    {
        // No initialisers: a batch's array of them is declared every block, and set up job
        // by job as it is filled.
        SourceOutputFilter* filter;
        float* samples;
        float* peak;
    };

    /** Filters and clips numSamples values for every job; each job's result is the one its
        filter's process gives. A job whose block holds one value its filter has settled on is
        filled with the settled output; the others run side by side, four to a vector register
        and up to eight in one loop, so that their recursions overlap (each waits on its own
        last sample only). Every job's filter must have a rate, and no filter may appear twice.
        Gives each job's peak what peakMagnitude gives on its filtered samples (found on the
        way, for any finite output). May reorder the jobs. */
    static void processMany (Job* jobs, int numJobs, int numSamples) noexcept;

    /** The largest magnitude among the samples (0 for none): for finite samples what the
        larger magnitude of the lowest and the highest sample gives, in one short pass. */
    static float peakMagnitude (const float* samples, int numSamples) noexcept;

    /** True when the filter, fed `input` again and again, gives one output forever: a step
        from its state leaves the state as it is, bit for bit. A settled one-pole reaches
        that point in float after some hundred samples. */
    bool isSettledAt (float input) const noexcept
    {
        auto copy = *this;
        copy.step (input);
        return sameBits (copy.state, state);
    }

    bool hasRate() const noexcept { return preparedRate > 0.0f; }

    /** True when the other filter would turn the same input into the same output: the same
        rate (the coefficients are made from it alone, in setSampleRate) and state. */
    bool matches (const SourceOutputFilter& other) const noexcept
    {
        return preparedRate == other.preparedRate && state == other.state;
    }

    /** Takes the other filter's state, as if it had filtered what the other did. */
    void followState (const SourceOutputFilter& other) noexcept { state = other.state; }

private:
    float step (float input) noexcept
    {
        const auto output = input * b0 + state;
        state = (input * b1) - (output * a1);
        return output;
    }

    static bool sameBits (float a, float b) noexcept
    {
        uint32_t x, y;
        std::memcpy (&x, &a, sizeof x);
        std::memcpy (&y, &b, sizeof y);
        return x == y;
    }

    void finishBlock (float* samples, int numSamples) noexcept;

    /** When every sample of the block is the same value and the filter has settled on it,
        fills the block with the settled output (every step would repeat the one before,
        bit for bit) and returns true. */
    bool fillIfSettled (float* samples, int numSamples, float* peak) noexcept;

    /** Up to eight jobs side by side. */
    static void processLanes (Job* jobs, int numJobs, int numSamples) noexcept;

    float preparedRate = 0.0f;
    float b0 = 1.0f, b1 = 0.0f, a1 = 0.0f;
    float state = 0.0f;
};

/** Filters a source's first numChannels output channels (at most two) from startSample on,
    the two side by side where there are two. identicalInputs: the second channel is to hold
    the first one's samples, which the caller has not copied there; with matching filters the
    first is filtered and copied to the second, else copied first and both filtered. */
inline void filterOutputs (std::array<SourceOutputFilter, 2>& filters, float* const* outputs,
                           int startSample, int numSamples, int numChannels, bool identicalInputs = false) noexcept
{
    if (numChannels >= 2 && identicalInputs && filters[0].matches (filters[1]))
    {
        filters[0].process (outputs[0] + startSample, numSamples);
        filters[1].followState (filters[0]);
        std::copy (outputs[0] + startSample, outputs[0] + startSample + numSamples, outputs[1] + startSample);
    }
    else if (numChannels >= 2)
    {
        if (identicalInputs)
            std::copy (outputs[0] + startSample, outputs[0] + startSample + numSamples, outputs[1] + startSample);

        SourceOutputFilter::processPair (filters[0], outputs[0] + startSample,
                                         filters[1], outputs[1] + startSample, numSamples);
    }
    else if (numChannels == 1)
        filters[0].process (outputs[0] + startSample, numSamples);
}
}
