#pragma once

#include "core/params/LinearRamp.h"
#include "modulation/ShortOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace qz
{
/**
    A circular buffer read with a fractional delay: lines a dry copy up with a processed
    signal that lags it. The owner writes a block, reads the same number of samples back and
    then advances the write position.

    The buffer is sized by the owner (prepare, or growth when a block exceeds it) to at least
    2n + ceil(delay) samples, so a read never overlaps samples still to come.
*/
struct DryDelayLine
{
    juce::AudioBuffer<float> buffer;
    float delay = 0.0f;
    int writePosition = 0;
    /** Samples passed at no delay in a row. Once they fill the line, delayThroughLine stops
        writing into it (at no delay it only gives back what goes in) until the delay moves. */
    int samplesAtNoDelay = 0;
    bool writesPaused = false;

    /** Grows the storage to numChannels x numSamples, keeping the content, clearing the rest. */
    void ensureSize (int numChannels, int numSamples);

    /** Sizes for blocks of n samples at the given latency and sets the delay to it. */
    void setLatency (int numChannels, int blockSize, float latency);

    /** Sets the delay without touching the storage (audio thread): held within what the
        line can give for blocks of blockSize samples. */
    void setDelay (float latency, int blockSize) noexcept
    {
        delay = juce::jlimit (0.0f, (float) juce::jmax (0, buffer.getNumSamples() - 2 * blockSize), latency);
    }

    /** Moves the write position on by n samples, wrapping. */
    void advance (int numSamples) noexcept;

    void clear() noexcept;
};

/** Copies n samples of each source channel into the line at the write position. */
void writeDryDelayLine (DryDelayLine& line, const juce::AudioBuffer<float>& source, int numSamples);

/** Reads n samples per destination channel from the write position minus the delay. */
void readDryDelayLine (const DryDelayLine& line, juce::AudioBuffer<float>& destination, int numSamples) noexcept;

/** Passes n samples of each channel through the line (write, read back, advance), so the
    buffer comes out late by the line's delay. After a whole line's length at no delay the
    buffer is left alone; a delay that then comes starts from a silent line, as after prepare. */
void delayThroughLine (DryDelayLine& line, juce::AudioBuffer<float>& buffer, int numSamples);

/**
    A gain moved linearly from its last value to a new one over `length` samples.

    The step is fixed when a fade starts (a new target), so the fade is linear and lasts
    exactly `length` samples however the host cuts it into blocks. A new target during a fade
    starts a new one from the gain reached.
*/
struct GainRamp
{
    int length = 256;
    float gain = 1.0f;

    // The running fade: where it goes, its step and the samples still to come.
    float target = 1.0f;
    float step = 0.0f;
    int remaining = 0;

    bool isSettledAt (float value) const noexcept { return remaining == 0 && gain == value && target == value; }

    /** Starts a fade towards a new target from the gain reached; the same target again, or a
        gain already there, starts nothing. */
    void retarget (float newTarget) noexcept
    {
        if (newTarget == target && (remaining > 0 || gain == newTarget))
            return;

        target = newTarget;

        if (gain == newTarget)
        {
            step = 0.0f;
            remaining = 0;
            return;
        }

        remaining = length > 1 ? length : 1;
        // Dividing by the usual 256 is exact as a multiplication, which is far quicker: a
        // moving target retargets every sample.
        step = remaining == 256 ? (newTarget - gain) * (1.0f / 256.0f) : (newTarget - gain) / (float) remaining;
    }

    /** Moves the fade on by numSamples. */
    void advance (int numSamples) noexcept
    {
        if (numSamples >= remaining)
        {
            gain = target;
            step = 0.0f;
            remaining = 0;
            return;
        }

        // Counted back from the target, which the last step must land on exactly.
        remaining -= numSamples;
        gain = target - step * (float) remaining;
    }
};

/** Scales every channel of the buffer by the ramp towards target. True once the target is
    reached. A buffer marked clear is left alone (the gain still moves on). */
bool applyMovingGainRamp (GainRamp& ramp, juce::AudioBuffer<float>& buffer, int numSamples, float target) noexcept;

inline bool applyGainRamp (GainRamp& ramp, juce::AudioBuffer<float>& buffer, int numSamples, float target) noexcept
{
    // Settled at 1 and staying there (the output stage's unmuted signals, every block), inline:
    // nothing to scale, and the ramp only moves on.
    if (target == 1.0f && ramp.isSettledAt (1.0f) && numSamples > 0)
    {
        ramp.advance (numSamples);
        return true;
    }

    return applyMovingGainRamp (ramp, buffer, numSamples, target);
}

/** Moves the ramp on by one sample towards target and returns the gain it reached, for code
    that works sample by sample (inline: it runs three times a sample in the bit-crusher). */
inline float advanceGainRamp (GainRamp& ramp, float target) noexcept
{
    ramp.retarget (target);
    ramp.advance (1);
    return ramp.gain;
}

/**
    The on/off fade of a process block: 0 (off) to 1 (on) over 256 samples, by the shared
    linear ramp's rule, so the fade lasts the same whatever the host's block size. It starts
    at 0 and at rest, so a block that is on when processing starts fades in.
*/
struct EnableRamp : LinearRamp
{
    EnableRamp() noexcept : LinearRamp (256, 0.001f) {}

    /** Of the next numSamples, how many the block still processes: all while it is on or
        fading in, those before its fade-out lands on 0, none once it is off. A block that
        stops at that sample, rather than at the end of the host's block, keeps the same state
        for the time it is off whatever the host's block size. */
    int samplesToProcess (int numSamples) const noexcept
    {
        return target != 0.0f ? numSamples : std::min (numSamples, samplesBeforeTarget());
    }
};

/** The dry/wet rule of the process blocks: each channel of `wet` becomes
    dry + amount × (wet − dry), with one amount per channel (amounts[c][0]) when constant, else
    one per sample. An amount of 1 leaves the wet signal untouched. */
void blendWithDry (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int channels, int numSamples,
                   const float* const* amounts, bool constant) noexcept;

/** The on/off rule: with the ramp settled the block is blended by its target (off gives
    exactly the dry signal, on leaves the wet one); while fading, by the ramp's values. */
void blendOrPassEnable (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int channels, int numSamples,
                        const float* rampValues, bool rampWasDone, float target) noexcept;

inline void blendEnable (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int channels, int numSamples,
                         const float* rampValues, bool rampWasDone, float target) noexcept
{
    // Settled on, the usual case, inline: a blend by 1 leaves every sample as it is, and only
    // takes the write pointer (which drops the buffer's clear mark).
    if (rampWasDone && target == 1.0f)
    {
        if (channels > 0)
            wet.getWritePointer (0);

        return;
    }

    blendOrPassEnable (wet, dry, channels, numSamples, rampValues, rampWasDone, target);
}

/** blendEnable by the ramp's next numSamples values, moving it on: they are written into
    `fade` only while the ramp moves, as the settled blend goes by its target alone. */
inline void blendEnable (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int channels, int numSamples,
                         EnableRamp& ramp, float* fade) noexcept
{
    const auto wasDone = ramp.atTarget;

    if (! wasDone)
        ramp.fill (fade, numSamples);

    blendEnable (wet, dry, channels, numSamples, fade, wasDone, ramp.target);
}
}
