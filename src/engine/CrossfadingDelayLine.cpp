#include "engine/CrossfadingDelayLine.h"

CrossfadingDelayLine::CrossfadingDelayLine (int channelCount, int capacityInSamples)
    : numChannels (juce::jmax (1, channelCount)),
      capacity (juce::jmax (2, capacityInSamples)),
      channels ((size_t) numChannels),
      buffer (numChannels, capacity)
{
    buffer.clear();
}

void CrossfadingDelayLine::changeDelay (ChannelState& state, float delayInSamples) noexcept
{
    state.stable = false;

    if (state.fadeCounter != 0)
    {
        state.pendingDelay = delayInSamples;
        state.pending = true;
        return;
    }

    startFade (state, delayInSamples, false);
}

void CrossfadingDelayLine::startFade (ChannelState& state, float delayInSamples, bool readPositionsAdvanced) noexcept
{
    state.targetDelay = delayInSamples;
    const auto rounded = (int) std::nearbyint (delayInSamples);

    // Inside a read the positions have already moved on to the sample about to be written;
    // the next read moves them again, so start one further on to land on the same delay.
    state.newReadPosition = state.writePosition + (readPositionsAdvanced ? 1 : 0) - rounded;

    if (state.newReadPosition < 0)
        state.newReadPosition += capacity;
    else if (state.newReadPosition >= capacity)
        state.newReadPosition -= capacity;

    residue = delayInSamples - (float) rounded;
    state.stable = false;
}

void CrossfadingDelayLine::endFade (ChannelState& state) noexcept
{
    state.readPosition = state.newReadPosition;
    state.delayInEffect = state.targetDelay;
    state.stable = true;
    state.fadeCounter = 0;

    if (state.pending)
    {
        state.pending = false;
        const auto next = juce::jlimit (0.0f, (float) capacity, state.pendingDelay);

        if (next != state.targetDelay)
            startFade (state, next, true);
    }
}

void CrossfadingDelayLine::clear() noexcept
{
    if (bufferIsClear)
        return;

    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (c), capacity);

    bufferIsClear = true;
}
