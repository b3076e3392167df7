#include "modulation/Modulation.h"
#include "modulation/ModulationMatrix.h"

#include <cmath>

namespace qz
{
Modulation::Modulation (const juce::ValueTree& connectionTree, ModulationMatrix& owner)
    : state (connectionTree), matrix (owner)
{
}

Modulation::~Modulation()
{
    state.removeListener (this);
}

float Modulation::sanitiseAmount (const juce::var& value) noexcept
{
    if (value.isVoid() || value.isUndefined())
        return 0.0f;

    const auto amount = (double) value;

    if (! std::isfinite (amount))
        return 0.0f;

    return (float) juce::jlimit (-1.0, 1.0, amount);
}

void Modulation::refresh()
{
    sourceName = state[ModulationIds::source].toString();
    destinationID = state[ModulationIds::destination].toString();

    // Published one by one: each is whole on its own, and a block that sees a new source with
    // the old destination still adds a valid signal into a valid buffer.
    source.store (matrix.getSourceByName (sourceName.toRawUTF8()));
    destination.store (matrix.getDestinationByID (destinationID));
    depth.store (sanitiseAmount (state[ModulationIds::depth]));
    panning.store (sanitiseAmount (state[ModulationIds::panning]));
    bipolar.store (state.hasProperty (ModulationIds::bipolar) && (bool) state[ModulationIds::bipolar]);
    active.store (! state.hasProperty (ModulationIds::active) || (bool) state[ModulationIds::active]);
}

void Modulation::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree == state)
        refresh();
}

void Modulation::prepare (int blockSize, float)
{
    const juce::ScopedLock sl (lock);

    blockSize = juce::jmax (0, blockSize);
    depthBuffer.setSize (1, blockSize, false, false, true);
    panningBuffer.setSize (1, blockSize, false, false, true);
    gainBuffer.setSize (2, blockSize, false, false, true);
    outputBuffer.setSize (2, blockSize, false, false, true);
    preparedSamples = blockSize;

    // Long enough for the largest latency of any destination, so a connection moved to
    // another parameter never needs a longer line on the audio thread.
    latencyDelay.setSize (2, juce::jmax (4, blockSize + matrix.getLargestLatency() + 1), false, true, true);
    latencyDelay.clear();
    latencyWritePosition = 0;
}

void Modulation::delayByLatency (int startSample, int numSamples, int channels, int latency) noexcept
{
    const auto size = latencyDelay.getNumSamples();

    // The samples read must not have been overwritten by this very range.
    latency = juce::jlimit (0, juce::jmax (0, size - numSamples), latency);
    auto readPosition = latencyWritePosition - latency;

    if (readPosition < 0)
        readPosition += size;

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* samples = outputBuffer.getWritePointer (ch, startSample);
        auto* ring = latencyDelay.getWritePointer (ch);

        const auto firstWrite = juce::jmin (numSamples, size - latencyWritePosition);
        juce::FloatVectorOperations::copy (ring + latencyWritePosition, samples, firstWrite);
        juce::FloatVectorOperations::copy (ring, samples + firstWrite, numSamples - firstWrite);

        if (latency == 0)
            continue;

        const auto firstRead = juce::jmin (numSamples, size - readPosition);
        juce::FloatVectorOperations::copy (samples, ring + readPosition, firstRead);
        juce::FloatVectorOperations::copy (samples + firstRead, ring, numSamples - firstRead);
    }

    latencyWritePosition = (latencyWritePosition + numSamples) % size;
}

bool Modulation::isContributing() const noexcept
{
    return contributes (source.load(), destination.load());
}

bool Modulation::contributes (const ModulationSource* src, const ModulationDestination* dest) const noexcept
{
    return active.load() && src != nullptr && dest != nullptr && ! (depth.load() == 0.0f && depthRamp.atTarget);
}

ModulationDestination* Modulation::process (int startSample, int numSamples) noexcept
{
    // Only prepare holds the lock for long, and never while the host is processing.
    const juce::ScopedTryLock sl (lock);

    // Each pointer is read once: the message thread may clear either at any moment, and the
    // block works on what it read.
    auto* const src = source.load();
    auto* const dest = destination.load();

    if (! sl.isLocked() || ! contributes (src, dest))
        return nullptr;

    const auto channels = juce::jmin (src->output.getNumChannels(), dest->modulationBuffer.getNumChannels(), 2);

    if (numSamples < 1 || startSample < 0)
        return nullptr;

    const auto end = startSample + numSamples;

    // The engine feeds ranges within the prepared block; anything longer is refused whole.
    if (end > preparedSamples || end > src->output.getNumSamples() || end > dest->modulationBuffer.getNumSamples())
        return nullptr;

    depthRamp.setTarget (depth.load());
    panningRamp.setTarget (panning.load());

    // Settled depth and balance (the usual case) give one gain per channel: the ramps' buffers
    // would only repeat their targets.
    const auto constantGain = depthRamp.atTarget && panningRamp.atTarget;
    const float* depths = &depthRamp.target;
    const float* balances = &panningRamp.target;

    if (! constantGain)
    {
        auto* depthValues = depthBuffer.getWritePointer (0, startSample);
        auto* balanceValues = panningBuffer.getWritePointer (0, startSample);
        depthRamp.fill (depthValues, numSamples);
        panningRamp.fill (balanceValues, numSamples);
        depths = depthValues;
        balances = balanceValues;
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto sign = (ch % 2 == 0) ? -1.0f : 1.0f;
        auto* out = outputBuffer.getWritePointer (ch, startSample);
        const auto* in = src->output.getReadPointer (ch, startSample);

        if (constantGain)
        {
            juce::FloatVectorOperations::multiply (out, in, juce::jlimit (0.0f, 1.0f, 1.0f + sign * balances[0]) * depths[0],
                                                   numSamples);
            continue;
        }

        auto* gains = gainBuffer.getWritePointer (ch, startSample);

        for (int i = 0; i < numSamples; ++i)
            gains[i] = juce::jlimit (0.0f, 1.0f, 1.0f + sign * balances[i]) * depths[i];

        juce::FloatVectorOperations::multiply (out, in, gains, numSamples);
    }

    // Every range passes the line, also at latency 0, so a later latency change finds the
    // recent history in it.
    delayByLatency (startSample, numSamples, channels, dest->latency);

    const auto firstWrite = dest->modulationBuffer.hasBeenCleared();

    for (int ch = 0; ch < channels; ++ch)
        dest->modulationBuffer.addFrom (ch, startSample, outputBuffer, ch, startSample, numSamples);

    return firstWrite && ! dest->modulationBuffer.hasBeenCleared() ? dest : nullptr;
}
}
