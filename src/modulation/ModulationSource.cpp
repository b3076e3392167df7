#include "modulation/ModulationSource.h"
#include "modulation/SourceGain.h"

#include <algorithm>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_PEAK_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_PEAK_IN_SSE2 0
#endif

namespace qz
{
namespace
{
/** The largest magnitude: for finite samples what the larger magnitude of the lowest and the
    highest sample gives, in one short pass (a block is often only 16 samples long). */
float peakMagnitude (const float* samples, int numSamples) noexcept
{
    auto peak = 0.0f;
    int i = 0;

   #if SHARDEX_PEAK_IN_SSE2
    if (numSamples >= 4)
    {
        const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        auto peaks = _mm_setzero_ps();

        for (; i + 4 <= numSamples; i += 4)
            peaks = _mm_max_ps (peaks, _mm_and_ps (_mm_loadu_ps (samples + i), magnitude));

        peaks = _mm_max_ps (peaks, _mm_movehl_ps (peaks, peaks));
        peaks = _mm_max_ss (peaks, _mm_shuffle_ps (peaks, peaks, 1));
        peak = _mm_cvtss_f32 (peaks);
    }
   #endif

    for (; i < numSamples; ++i)
        peak = juce::jmax (peak, std::abs (samples[i]));

    return peak;
}
}

ModulationSource::ModulationSource (const juce::String& sourceName, const juce::String& sourceDisplayName)
    : name (sourceName), displayName (sourceDisplayName)
{
}

bool ModulationSource::fitsOutput (int startSample, int numSamples) const noexcept
{
    // The host's blocks reach the engine in pieces no longer than the prepared size. Growing
    // here would allocate on the audio thread and still leave the kinds' own work buffers
    // too short, so a longer range is refused and leaves the display as it was.
    const auto fits = output.getNumChannels() >= 2 && output.getNumSamples() >= startSample + numSamples;
    jassert (fits);
    return fits;
}

void ModulationSource::publishDisplay (int startSample, int numSamples) noexcept
{
    displayRight.exchange (peakMagnitude (output.getReadPointer (1, startSample), numSamples));
    displayLeft.exchange (peakMagnitude (output.getReadPointer (0, startSample), numSamples));
}

void ModulationSource::processBlock (int startSample, int numSamples) noexcept
{
    if (numSamples < 1 || startSample < 0 || ! fitsOutput (startSample, numSamples))
        return;

    output.setNotClear();
    process (output.getArrayOfWritePointers(), startSample, numSamples, 2);
    publishDisplay (startSample, numSamples);
}

void ModulationSource::processBlockDeferred (int numSamples) noexcept
{
    tailPending = false;

    if (numSamples < 1 || ! fitsOutput (0, numSamples))
        return;

    output.setNotClear();
    deferring = true;
    process (output.getArrayOfWritePointers(), 0, numSamples, 2);
    deferring = false;

    if (! tailPending)
        publishDisplay (0, numSamples);
}

void ModulationSource::filterAndScale (std::array<SourceOutputFilter, 2>& filters, SourceGain& gain,
                                       float* const* outputs, int startSample, int numSamples, int numChannels,
                                       bool identicalInputs, int numOutputChannels) noexcept
{
    if (deferring)
    {
        tail = { &filters, &gain, outputs, startSample, numSamples, numChannels, numOutputChannels, identicalInputs, false };
        tailPending = true;
        return;
    }

    filterOutputs (filters, outputs, startSample, numSamples, numChannels, identicalInputs);
    gain.process (outputs, startSample, numSamples, numOutputChannels);
}

void ModulationSource::finishTail() noexcept
{
    auto& filters = *tail.filters;

    if (tail.filterFirstOnly)
    {
        filters[1].followState (filters[0]);
        std::copy (tail.outputs[0] + tail.startSample, tail.outputs[0] + tail.startSample + tail.numSamples,
                   tail.outputs[1] + tail.startSample);
    }

    tail.gain->process (tail.outputs, tail.startSample, tail.numSamples, tail.numOutputChannels);
    publishDisplay (tail.startSample, tail.numSamples);
    tailPending = false;
}

void ModulationSource::finishDeferred (ModulationSource* const* sources, int numSources, int numSamples) noexcept
{
    // Two channels per source at most; a source that finds no room is finished on its own.
    constexpr int maxJobs = 32;
    std::array<SourceOutputFilter::Job, maxJobs> jobs;
    int numJobs = 0;

    for (int i = 0; i < numSources; ++i)
    {
        auto& source = *sources[i];

        if (! source.tailPending)
            continue;

        auto& tail = source.tail;
        auto& filters = *tail.filters;
        const auto channels = juce::jmin (tail.numChannels, 2);
        auto* first = tail.outputs[0] + tail.startSample;
        const auto batchable = tail.numSamples == numSamples && channels >= 1 && filters[0].hasRate()
                            && (channels == 1 || filters[1].hasRate()) && numJobs + channels <= maxJobs;

        if (! batchable)
        {
            filterOutputs (filters, tail.outputs, tail.startSample, tail.numSamples, tail.numChannels, tail.identicalInputs);
            tail.filterFirstOnly = false;
            continue;
        }

        // The choice filterOutputs makes, made before anything is filtered.
        tail.filterFirstOnly = channels == 2 && tail.identicalInputs && filters[0].matches (filters[1]);
        jobs[(size_t) numJobs++] = { &filters[0], first };

        if (channels == 2 && ! tail.filterFirstOnly)
            jobs[(size_t) numJobs++] = { &filters[1], tail.outputs[1] + tail.startSample };
    }

    SourceOutputFilter::processMany (jobs.data(), numJobs, numSamples);

    for (int i = 0; i < numSources; ++i)
        if (sources[i]->tailPending)
            sources[i]->finishTail();
}
}
