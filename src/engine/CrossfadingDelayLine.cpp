#include "engine/CrossfadingDelayLine.h"

CrossfadingDelayLine::CrossfadingDelayLine (int channelCount, int capacityInSamples)
    : numChannels (juce::jmax (1, channelCount)),
      capacity (juce::jmax (2, capacityInSamples)),
      channels ((size_t) numChannels),
      buffer (numChannels, capacity)
{
    buffer.clear();

    for (auto& state : channels)
        state.cleanBehind = capacity;
}

void CrossfadingDelayLine::changeDelay (int channel, ChannelState& state, float delayInSamples) noexcept
{
    state.stable = false;

    if (state.fadeCounter != 0)
    {
        state.pendingDelay = delayInSamples;
        state.pending = true;
        return;
    }

    startFade (channel, state, delayInSamples, false);
}

void CrossfadingDelayLine::startFade (int channel, ChannelState& state, float delayInSamples, bool readPositionsAdvanced) noexcept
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
    ensureReachable (channel, 1);
}

void CrossfadingDelayLine::endFade (int channel, ChannelState& state) noexcept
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
            startFade (channel, state, next, true);
    }
}

void CrossfadingDelayLine::clear() noexcept
{
    if (bufferIsClear)
        return;

    for (int c = 0; c < numChannels; ++c)
    {
        channels[(size_t) c].cleanBehind = 0;
        ensureReachable (c, 1);
    }

    bufferIsClear = true;
}

void CrossfadingDelayLine::ensureReachable (int channel, int extraWhole) noexcept
{
    auto& state = channels[(size_t) channel];

    if (state.cleanBehind >= capacity)
        return;

    auto distanceOf = [&] (int position) { return wrapBothWays (state.writePosition - position); };

    // A read first moves its position on by one, then takes it and, interpolating, the sample
    // before it, `extraWhole` further back at most: from a position d behind the write
    // position it reaches d + extraWhole samples back, so d + extraWhole + 1 must be clean.
    // Steady reading keeps that distance, as both positions move on together.
    auto farthest = distanceOf (state.readPosition);

    if (! state.stable)
        farthest = juce::jmax (farthest, distanceOf (state.newReadPosition));

    // A delay under two samples reads next to the write position, and its interpolation
    // around it: only the whole line is sure to be clean there.
    const auto span = farthest < 2 ? capacity : farthest + juce::jmax (1, extraWhole) + 2;
    extendCleanSpan (channel, juce::jmin (capacity, span));
}

void CrossfadingDelayLine::extendCleanSpan (int channel, int span) noexcept
{
    auto& state = channels[(size_t) channel];

    if (span <= state.cleanBehind)
        return;

    // The samples span - 1 down to cleanBehind behind the write position, oldest first: one
    // stretch, or two where it wraps round the end of the storage.
    auto* data = buffer.getWritePointer (channel);
    auto start = state.writePosition - (span - 1);
    auto count = span - state.cleanBehind;

    if (start < 0)
        start += capacity;

    const auto first = juce::jmin (count, capacity - start);
    juce::FloatVectorOperations::clear (data + start, first);

    if (first < count)
        juce::FloatVectorOperations::clear (data, count - first);

    state.cleanBehind = span;
}
