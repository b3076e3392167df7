/*
 * Lines a dry signal up with a lagging processed one through a circular delay line, fades buffers
 * by a GainRamp, and blends wet signals back towards dry ones. For each block a delay line is
 * written, then read from writePosition minus delay, then advanced, in that order.
 * delayThroughLine does these three steps, with a one-pass copy when nothing wraps and the delay
 * is a whole number of samples. Gain ramps split a block into its still-fading samples and its
 * settled rest. The enable blends pass exactly the dry signal once the ramp has settled on 0.
 */
#include "engine/DspTools.h"

#include <cmath>
#include <cstring>

namespace qz
{
// Only grows: storage already large enough in both channels and samples is kept as it is.
void DryDelayLine::ensureSize (int numChannels, int numSamples)
{
    if (buffer.getNumChannels() >= numChannels && buffer.getNumSamples() >= numSamples)
        return;

    // Content is kept and the new space cleared, so a growing line never plays garbage.
    buffer.setSize (juce::jmax (numChannels, buffer.getNumChannels()), juce::jmax (numSamples, buffer.getNumSamples()),
                    true, true, false);
    // Storage only grows here, so a valid position stays where it is; the modulo guards the wrap,
    // and empty storage puts the position back to 0.
    writePosition = buffer.getNumSamples() > 0 ? writePosition % buffer.getNumSamples() : 0;
}

void DryDelayLine::setLatency (int numChannels, int blockSize, float latency)
{
    latency = juce::jmax (0.0f, latency);

    // A read never overlaps samples still to come with 2 × blockSize + ceil(latency) samples; for
    // blocks of 64 at 10.5 samples that is 128 + 11 = 139.
    if ((float) (2 * blockSize) + latency > (float) buffer.getNumSamples() || buffer.getNumChannels() < numChannels)
        ensureSize (numChannels, 2 * blockSize + (int) std::ceil (latency));

    // Held below the storage length, so a read position is never a whole line back.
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

    // A block larger than the line grows it to twice the block.
    if (line.buffer.getNumSamples() < numSamples || line.buffer.getNumChannels() < source.getNumChannels())
        line.ensureSize (source.getNumChannels(), 2 * numSamples);

    const auto size = line.buffer.getNumSamples();
    // The write is split at the end of storage. With size 100, writePosition 90 and 16 samples, 10
    // go to 90..99 and the other 6 to 0..5.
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

    // Adding the size until the position is not negative wraps it. With writePosition 5, delay
    // 10.25 and size 100: −5.25 becomes 94.75, so index 94 and fraction 0.75.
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
                // Both neighbours wrap, so interpolation across the end of storage reads sample 0
                // as the next one.
                const auto j = (index + k) % size;
                const auto next = (j + 1) % size;
                out[k] = stored[j] + (stored[next] - stored[j]) * fraction;
            }
        }
        else
        {
            // In runs up to the end of the storage; a read longer than the line wraps again
            // rather than running past it.
            for (int done = 0, from = index % size; done < numSamples;)
            {
                const auto run = juce::jmin (numSamples - done, size - from);
                juce::FloatVectorOperations::copy (out + done, stored + from, run);
                done += run;
                from = 0;
            }
        }
    }
}

void delayThroughLine (DryDelayLine& line, juce::AudioBuffer<float>& buffer, int numSamples)
{
    const auto size = line.buffer.getNumSamples();

    // At no delay the output equals the input. Once a whole line's length has passed, writing
    // stops and the buffer is returned untouched.
    if (line.delay == 0.0f)
    {
        if (line.samplesAtNoDelay >= size && size > 0)
        {
            line.writesPaused = true;
            return;
        }

        line.samplesAtNoDelay += numSamples;
    }
    else
    {
        // What the line holds was left behind when the writes stopped.
        if (line.writesPaused)
            line.clear();

        // Any non-zero delay restarts the no-delay count, so only an unbroken run pauses the
        // writes.
        line.writesPaused = false;
        line.samplesAtNoDelay = 0;
    }

    // The usual case in one pass per channel: a whole-sample delay, a line that fits, and
    // neither the write nor the read wrapping. At small blocks the general write and read
    // cost more in set-up than in copying.
    const auto channels = buffer.getNumChannels();

    // The fast path needs a write that does not wrap and a buffer not marked clear. A cleared
    // buffer goes the general way, which still writes its samples into the line.
    if (numSamples > 0 && numSamples <= size - line.writePosition && channels <= line.buffer.getNumChannels()
        && ! buffer.hasBeenCleared())
    {
        auto readPosition = (double) line.writePosition - (double) line.delay;

        while (readPosition < 0.0)
            readPosition += size;

        const auto index = (int) readPosition;
        const auto from = index % size;

        if ((float) (readPosition - index) == 0.0f && numSamples <= size - from)
        {
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* stored = line.buffer.getWritePointer (ch);
                auto* samples = buffer.getWritePointer (ch);
                // The library's copy straight away, not through JUCE's wrapper of it (the same bytes).
                std::memcpy (stored + line.writePosition, samples, sizeof (float) * (size_t) numSamples);
                // The write comes first. At delays shorter than the block, the read takes samples
                // that have just been written, such as the same samples at a delay of 0.
                std::memcpy (samples, stored + from, sizeof (float) * (size_t) numSamples);
            }

            line.advance (numSamples);
            return;
        }
    }

    // Fractional delays, wrapping writes or reads, and growth of the line take the general write,
    // read and advance.
    writeDryDelayLine (line, buffer, numSamples);
    readDryDelayLine (line, buffer, numSamples);
    line.advance (numSamples);
}

namespace
{
void scaleByRamp (float* samples, int count, float start, float increment) noexcept
{
    // From the start each time rather than summing steps, so long fades do not drift.
    for (int i = 0; i < count; ++i)
        samples[i] *= start + increment * (float) i;
}
}

bool applyMovingGainRamp (GainRamp& ramp, juce::AudioBuffer<float>& buffer, int numSamples, float target) noexcept
{
    // Retargeting first lets a changed target start its fade from this block's first sample.
    ramp.retarget (target);

    if (numSamples <= 0)
        return ramp.remaining == 0;

    // With 100 samples of fade left in a 256-sample block, 100 are ramped and 156 are held at the
    // target.
    const auto ramped = juce::jmin (ramp.remaining, numSamples);
    const auto settled = numSamples - ramped;

    // A ramp settled at 1 leaves the buffer alone, clear mark included.
    if (! buffer.hasBeenCleared() && (ramped > 0 || target != 1.0f))
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);

            if (ramped > 0)
                scaleByRamp (samples, ramped, ramp.gain, ramp.step);

            if (settled > 0)
            {
                // A target of 0 is cleared rather than multiplied.
                if (target == 0.0f)
                    juce::FloatVectorOperations::clear (samples + ramped, settled);
                else if (target != 1.0f)
                    juce::FloatVectorOperations::multiply (samples + ramped, target, settled);
            }
        }
    }

    // The ramp moves on even when the buffer was left alone, so its timing follows the samples
    // passed.
    ramp.advance (numSamples);
    return ramp.remaining == 0;
}

void blendWithDry (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int channels, int numSamples,
                   const float* const* amounts, bool constant) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        auto* out = wet.getWritePointer (c);
        const auto* in = dry.getReadPointer (c);

        if (constant)
        {
            const auto w = amounts[c][0];

            // An amount of exactly 1 skips the call and leaves the wet samples as they are.
            if (w != 1.0f)
                shortops::scaleAndAddScaled (out, w, in, 1.0f - w, numSamples);
        }
        else
        {
            shortops::blendTowards (out, in, amounts[c], numSamples);
        }
    }
}

void blendOrPassEnable (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int channels, int numSamples,
                        const float* rampValues, bool rampWasDone, float target) noexcept
{
    // Only a ramp that has settled on 0 gives a plain copy. A fade towards 0 still blends.
    if (rampWasDone && target == 0.0f)
    {
        // Off and settled: exactly the aligned input.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::copy (wet.getWritePointer (c), dry.getReadPointer (c), numSamples);

        return;
    }

    // The blend uses at most two channels, so both arrays give each channel the same source. That
    // is the ramp's per-sample values while fading, or the target as a constant amount once
    // settled.
    const float* perChannel[] = { rampValues, rampValues };
    const float* settled[] = { &target, &target };
    blendWithDry (wet, dry, juce::jmin (channels, 2), numSamples, rampWasDone ? settled : perChannel, rampWasDone);
}
}
