#include "engine/DspTools.h"
#include "core/WholeNumberRounding.h"

#include <cmath>

namespace qz
{
void DryDelayLine::ensureSize (int numChannels, int numSamples)
{
    if (buffer.getNumChannels() >= numChannels && buffer.getNumSamples() >= numSamples)
        return;

    // Content is kept and the new space cleared, so a growing line never plays garbage.
    buffer.setSize (juce::jmax (numChannels, buffer.getNumChannels()), juce::jmax (numSamples, buffer.getNumSamples()),
                    true, true, false);
    writePosition = buffer.getNumSamples() > 0 ? writePosition % buffer.getNumSamples() : 0;
}

void DryDelayLine::setLatency (int numChannels, int blockSize, float latency)
{
    latency = juce::jmax (0.0f, latency);

    if ((float) (2 * blockSize) + latency > (float) buffer.getNumSamples() || buffer.getNumChannels() < numChannels)
        ensureSize (numChannels, 2 * blockSize + (int) std::ceil (latency));

    delay = juce::jlimit (0.0f, (float) juce::jmax (0, buffer.getNumSamples() - 1), latency);
}

void DryDelayLine::advance (int numSamples) noexcept
{
    if (buffer.getNumSamples() > 0)
        writePosition = (writePosition + numSamples) % buffer.getNumSamples();
}

void DryDelayLine::clear() noexcept
{
    if (! buffer.hasBeenCleared())
        buffer.clear();
}

void writeDryDelayLine (DryDelayLine& line, const juce::AudioBuffer<float>& source, int numSamples)
{
    if (numSamples <= 0)
        return;

    if (line.buffer.getNumSamples() < numSamples || line.buffer.getNumChannels() < source.getNumChannels())
        line.ensureSize (source.getNumChannels(), 2 * numSamples);

    const auto size = line.buffer.getNumSamples();
    const auto first = juce::jmin (numSamples, size - line.writePosition);

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
    {
        line.buffer.copyFrom (ch, line.writePosition, source, ch, 0, first);

        if (first < numSamples)
            line.buffer.copyFrom (ch, 0, source, ch, first, numSamples - first);
    }
}

void readDryDelayLine (const DryDelayLine& line, juce::AudioBuffer<float>& destination, int numSamples) noexcept
{
    const auto size = line.buffer.getNumSamples();

    if (size <= 0 || numSamples <= 0)
        return;

    auto readPosition = (double) line.writePosition - (double) line.delay;

    while (readPosition < 0.0)
        readPosition += size;

    const auto index = (int) readPosition;
    const auto fraction = (float) (readPosition - index);
    const auto channels = juce::jmin (destination.getNumChannels(), line.buffer.getNumChannels());

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* stored = line.buffer.getReadPointer (ch);
        auto* out = destination.getWritePointer (ch);

        if (fraction != 0.0f)
        {
            for (int k = 0; k < numSamples; ++k)
            {
                const auto j = (index + k) % size;
                const auto next = (j + 1) % size;
                out[k] = stored[j] + (stored[next] - stored[j]) * fraction;
            }
        }
        else
        {
            const auto first = juce::jmin (numSamples, size - index % size);
            juce::FloatVectorOperations::copy (out, stored + index % size, first);

            if (first < numSamples)
                juce::FloatVectorOperations::copy (out + first, stored, numSamples - first);
        }
    }
}

namespace
{
void scaleByRamp (float* samples, int count, float start, float increment) noexcept
{
    auto g = start;

    for (int i = 0; i < count; ++i, g += increment)
        samples[i] *= g;
}
}

bool applyGainRamp (GainRamp& ramp, juce::AudioBuffer<float>& buffer, int numSamples, float target) noexcept
{
    const auto length = juce::jmax (1, ramp.length);
    const auto g = ramp.gain;

    if (numSamples >= length)
    {
        if (! buffer.hasBeenCleared())
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                auto* samples = buffer.getWritePointer (ch);

                if (g != target)
                    scaleByRamp (samples, length, g, (target - g) / (float) length);
                else if (g != 1.0f)
                    juce::FloatVectorOperations::multiply (samples, g, length);

                if (target == 0.0f)
                    juce::FloatVectorOperations::clear (samples + length, numSamples - length);
                else if (target != 1.0f)
                    juce::FloatVectorOperations::multiply (samples + length, target, numSamples - length);
            }
        }

        ramp.gain = target;
        return true;
    }

    if (numSamples <= 0)
        return std::abs (g - target) <= 0.00001f;

    const auto end = g + (target - g) * (float) numSamples / (float) length;

    if (! buffer.hasBeenCleared())
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);

            if (g != end)
                scaleByRamp (samples, numSamples, g, (end - g) / (float) numSamples);
            else if (g != 1.0f)
                juce::FloatVectorOperations::multiply (samples, g, numSamples);
        }
    }

    if (std::abs (end - target) > 0.00001f)
    {
        ramp.gain = end;
        return false;
    }

    ramp.gain = target;
    return true;
}

void EnableRamp::setTarget (float newTarget) noexcept
{
    if (newTarget == target)
        return;

    const auto previous = target;
    target = newTarget;

    if (epsilon >= std::abs (newTarget - previous))
    {
        current = newTarget;
        step = 0.0f;
        done = true;
    }
    else if (epsilon >= std::abs (newTarget - current))
    {
        done = true;
        step = 0.0f;
    }
    else
    {
        done = false;
        step = (newTarget - current) / (float) steps;

        if (std::abs (step) < epsilon)
            step = current < newTarget ? epsilon : -epsilon;
    }
}

void EnableRamp::fill (float* out, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (done)
    {
        juce::FloatVectorOperations::fill (out, target, numSamples);
        return;
    }

    const auto stepsToTarget = roundHalfToEven ((double) ((target - current) / step));
    const auto remaining = stepsToTarget >= 1.0 ? (int) juce::jmin (stepsToTarget - 1.0, (double) (1 << 30)) : 0;
    const auto ramped = juce::jmin (remaining, numSamples);

    for (int i = 0; i < ramped; ++i)
    {
        current += step;
        out[i] = current;
    }

    if (numSamples >= remaining)
    {
        current = target;
        step = 0.0f;
        done = true;
        juce::FloatVectorOperations::fill (out + ramped, target, numSamples - ramped);
    }
}
}
