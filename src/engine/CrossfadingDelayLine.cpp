#include "engine/CrossfadingDelayLine.h"

#include <cmath>

CrossfadingDelayLine::CrossfadingDelayLine (int channelCount, int capacityInSamples)
    : numChannels (juce::jmax (1, channelCount)),
      capacity (juce::jmax (2, capacityInSamples)),
      channels ((size_t) numChannels),
      buffer (numChannels, capacity)
{
    buffer.clear();
}

void CrossfadingDelayLine::setDelay (int channel, float delayInSamples) noexcept
{
    jassert (juce::isPositiveAndBelow (channel, numChannels));
    auto& state = channels[(size_t) channel];

    if (! (delayInSamples > 0.0f))
        delayInSamples = 0.0f;
    else if (delayInSamples > (float) capacity)
        delayInSamples = (float) capacity;

    if (delayInSamples == state.targetDelay)
    {
        // Asked back to where a running fade goes: the latest request wins over a pending one.
        state.pending = false;
        return;
    }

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

float CrossfadingDelayLine::tap (const float* data, int position, float delay) const noexcept
{
    if (delay == 0.0f)
        return data[position];

    // Keeps every index inside the buffer whatever the caller passes.
    delay = juce::jlimit (-1.0f, (float) (capacity - 2), delay);

    const auto whole = std::floor (delay);
    const auto fraction = delay - whole;
    auto i0 = position - (int) whole;

    if (i0 < 0)
        i0 += capacity;
    else if (i0 >= capacity)
        i0 -= capacity;

    const auto i1 = i0 == 0 ? capacity - 1 : i0 - 1;
    return data[i0] + (data[i1] - data[i0]) * fraction;
}

float CrossfadingDelayLine::readSample (int channel, float extraDelay) noexcept
{
    jassert (juce::isPositiveAndBelow (channel, numChannels));
    auto& state = channels[(size_t) channel];
    const auto* data = buffer.getReadPointer (channel);
    const auto delay = extraDelay + residue;

    state.readPosition = wrap (state.readPosition + 1);

    if (state.stable)
        return tap (data, state.readPosition, delay);

    state.newReadPosition = wrap (state.newReadPosition + 1);

    const auto w = (float) state.fadeCounter / (float) fadeLength;
    const auto value = (1.0f - w) * tap (data, state.readPosition, delay) + w * tap (data, state.newReadPosition, delay);

    if (++state.fadeCounter >= fadeLength)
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

    return value;
}

void CrossfadingDelayLine::writeSample (int channel, float sample) noexcept
{
    jassert (juce::isPositiveAndBelow (channel, numChannels));
    auto& state = channels[(size_t) channel];
    state.writePosition = wrap (state.writePosition + 1);
    buffer.getWritePointer (channel)[state.writePosition] = sample;
    bufferIsClear = false;
}

void CrossfadingDelayLine::clear() noexcept
{
    if (bufferIsClear)
        return;

    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (c), capacity);

    bufferIsClear = true;
}
