#include "modulation/ModulationSource.h"
#include "modulation/SourceGain.h"

#include <algorithm>

namespace qz
{
namespace
{
float peakMagnitude (const float* samples, int numSamples) noexcept
{
    if (numSamples == 1)
        return std::abs (samples[0]);

    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    return juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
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
