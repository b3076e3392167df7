/*
 * Runs a source's process over its two-channel `output` buffer and publishes each channel's peak
 * magnitude to displayLeft and displayRight. processBlock filters, scales and publishes at once.
 * In the deferred path, processBlockDeferred makes filterAndScale record a DeferredTail instead of
 * filtering. finishDeferred then filters every pending source's channels in one
 * SourceOutputFilter::processMany batch, and finishTail applies each source's gain and publishes
 * its display. The same numSamples must go to processBlockDeferred for each source and then to
 * finishDeferred.
 */
#include "modulation/ModulationSource.h"
#include "modulation/SourceGain.h"

#include <algorithm>

namespace qz
{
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
    // Debug builds stop here; release builds return false and the block is dropped.
    jassert (fits);
    return fits;
}

void ModulationSource::findOutputPeaks (int startSample, int numSamples) noexcept
{
    // Both channels exist here, because fitsOutput already required two.
    knownPeaks = { SourceOutputFilter::peakMagnitude (output.getReadPointer (0, startSample), numSamples),
                   SourceOutputFilter::peakMagnitude (output.getReadPointer (1, startSample), numSamples) };
}

void ModulationSource::wakeIfSkipping() noexcept
{
    if (! skipping)
        return;

    skipping = false;
    // Makes the next filterAndScale settle its filters at their first input; processBlock and
    // processBlockDeferred clear it again once process returns.
    settleOutputFilters = true;
    resumeAfterSkipping();
}

void ModulationSource::processBlock (int startSample, int numSamples) noexcept
{
    // An empty or negative range writes nothing and leaves the display values as they were.
    if (numSamples < 1 || startSample < 0 || ! fitsOutput (startSample, numSamples))
        return;

    wakeIfSkipping();
    output.setNotClear();
    // Only peaks that noteOutputPeaks gives during this process call are published; otherwise
    // publishDisplay searches the output.
    peaksKnown = false;
    process (output.getArrayOfWritePointers(), startSample, numSamples, 2);
    settleOutputFilters = false;
    publishDisplay (startSample, numSamples);
}

void ModulationSource::processBlockDeferred (int numSamples, bool parametersUnmodulated) noexcept
{
    // Cleared first, so the check after process sees only a tail recorded by this call.
    tailPending = false;

    if (numSamples < 1 || ! fitsOutput (0, numSamples))
        return;

    wakeIfSkipping();
    output.setNotClear();
    peaksKnown = false;
    // Both flags hold only while process runs, so filterAndScale records a tail only inside this
    // call.
    deferring = true;
    parametersKnownUnmodulated = parametersUnmodulated;
    process (output.getArrayOfWritePointers(), 0, numSamples, 2);
    parametersKnownUnmodulated = false;
    deferring = false;
    settleOutputFilters = false;

    // A kind that never reached filterAndScale leaves no tail and is published now; a recorded
    // tail is published by finishTail.
    if (! tailPending)
        publishDisplay (0, numSamples);
}

void ModulationSource::settleFilterAndScale (std::array<SourceOutputFilter, 2>& filters, SourceGain& gain,
                                             float* const* outputs, int startSample, int numSamples, int numChannels,
                                             bool identicalInputs, int numOutputChannels) noexcept
{
    // After skipped blocks the filter's state belongs to long ago: it starts where its first
    // input would have kept it.
    if (settleOutputFilters)
        for (int c = 0; c < juce::jmin (numChannels, 2); ++c)
            filters[(size_t) c].settleAt (outputs[identicalInputs ? 0 : c][startSample]);

    if (deferring)
    {
        // Settling has already happened above, since it reads each channel's first unfiltered
        // sample. finishDeferred fills in filterFirstOnly and peaksFromBatch later.
        tail = { &filters, &gain, outputs, startSample, numSamples, numChannels, numOutputChannels, identicalInputs, false };
        tailPending = true;
        return;
    }

    filterOutputs (filters, outputs, startSample, numSamples, numChannels, identicalInputs);
    gain.process (outputs, startSample, numSamples, numOutputChannels);
}

inline void ModulationSource::finishTail() noexcept
{
    auto& filters = *tail.filters;

    if (tail.filterFirstOnly)
    {
        // Only the first channel was filtered: the second filter takes its state so both go on
        // alike next block, and the filtered samples are copied across.
        filters[1].followState (filters[0]);
        std::copy (tail.outputs[0] + tail.startSample, tail.outputs[0] + tail.startSample + tail.numSamples,
                   tail.outputs[1] + tail.startSample);
    }

    if (tail.peaksFromBatch)
    {
        if (tail.filterFirstOnly)
            knownPeaks[1] = knownPeaks[0];

        // Passing the batch peaks lets the gain scale them, so publishDisplay skips its search.
        tail.gain->process (tail.outputs, tail.startSample, tail.numSamples, tail.numOutputChannels, knownPeaks.data());
        peaksKnown = true;
    }
    else
    {
        tail.gain->process (tail.outputs, tail.startSample, tail.numSamples, tail.numOutputChannels);
    }

    publishDisplay (tail.startSample, tail.numSamples);
    tailPending = false;
}

void ModulationSource::finishDeferred (ModulationSource* const* sources, int numSources, int numSamples) noexcept
{
    // Two channels per source at most; a source that finds no room is finished on its own.
    constexpr int maxJobs = 32;
    // A fixed array on the stack, so batching allocates nothing on the audio thread.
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
        // A tail joins the batch only if its length matches the batch, its filters have a rate and
        // its jobs fit. For example, 16 two-channel sources fill all 32 jobs, so a 17th is
        // filtered on its own.
        const auto batchable = tail.numSamples == numSamples && channels >= 1 && filters[0].hasRate()
                            && (channels == 1 || filters[1].hasRate()) && numJobs + channels <= maxJobs;

        if (! batchable)
        {
            // Filtered now, without batch peaks: finishTail then scales it and publishDisplay
            // searches for the peaks.
            filterOutputs (filters, tail.outputs, tail.startSample, tail.numSamples, tail.numChannels, tail.identicalInputs);
            tail.filterFirstOnly = false;
            tail.peaksFromBatch = false;
            continue;
        }

        // The choice filterOutputs makes, made before anything is filtered.
        tail.filterFirstOnly = channels == 2 && tail.identicalInputs && filters[0].matches (filters[1]);
        // The display reads both channels: a single filtered channel leaves it to a search.
        tail.peaksFromBatch = channels == 2;
        // The batch writes this channel's peak before gain straight into knownPeaks[0].
        jobs[(size_t) numJobs++] = { &filters[0], first, &source.knownPeaks[0] };

        if (channels == 2 && ! tail.filterFirstOnly)
        {
            auto* second = tail.outputs[1] + tail.startSample;

            // Identical inputs with filters that differ: the second channel needs the first's raw
            // samples before the batch filters the first.
            if (tail.identicalInputs)
                std::copy (first, first + tail.numSamples, second);

            jobs[(size_t) numJobs++] = { &filters[1], second, &source.knownPeaks[1] };
        }
    }

    SourceOutputFilter::processMany (jobs.data(), numJobs, numSamples);

    // The gain and display are applied only after the batch, and this also covers sources that
    // were filtered alone.
    for (int i = 0; i < numSources; ++i)
        if (sources[i]->tailPending)
            sources[i]->finishTail();
}
}
