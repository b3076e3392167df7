#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/**
    A fractional delay line whose delay never jumps: a new delay crossfades linearly from the
    old read position to the new one over `fadeLength` samples. A delay asked for during a fade
    waits as the one pending value (a later request replaces it) and starts when the fade ends.

    Per sample the owner reads first, then writes, so a delay of d returns the sample written
    d samples ago. All storage is allocated at construction; nothing allocates afterwards.
*/
class CrossfadingDelayLine
{
public:
    CrossfadingDelayLine (int numChannels, int capacityInSamples);

    void setFadeLength (int samples) noexcept { fadeLength = juce::jmax (1, samples); }
    int getFadeLength() const noexcept { return fadeLength; }
    int getCapacity() const noexcept { return capacity; }

    /** Delay in samples, within 0 to the capacity. */
    void setDelay (int channel, float delayInSamples) noexcept;

    /** Advances the read positions and returns the delayed sample, `extraDelay` (0 to below 1)
        further back by linear interpolation. */
    float readSample (int channel, float extraDelay) noexcept;

    void writeSample (int channel, float sample) noexcept;

    /** Zeroes the stored samples (skipped when nothing was written since the last clear);
        positions and any running fade stay as they are. */
    void clear() noexcept;
    bool isClear() const noexcept { return bufferIsClear; }

    float getTargetDelay (int channel) const noexcept { return channels[(size_t) channel].targetDelay; }
    float getDelayInEffect (int channel) const noexcept { return channels[(size_t) channel].delayInEffect; }
    bool isStable (int channel) const noexcept { return channels[(size_t) channel].stable; }
    bool hasPendingDelay (int channel) const noexcept { return channels[(size_t) channel].pending; }
    int getFadeCounter (int channel) const noexcept { return channels[(size_t) channel].fadeCounter; }
    int getWritePosition (int channel) const noexcept { return channels[(size_t) channel].writePosition; }
    int getReadPosition (int channel) const noexcept { return channels[(size_t) channel].readPosition; }

private:
    struct ChannelState
    {
        float delayInEffect = 0.0f;
        float targetDelay = 0.0f;
        float pendingDelay = 0.0f;
        bool pending = false;
        bool stable = false;
        int writePosition = 0;
        int readPosition = 0;
        int newReadPosition = 0;
        int fadeCounter = 0;
    };

    void startFade (ChannelState& state, float delayInSamples, bool readPositionsAdvanced) noexcept;
    float tap (const float* data, int position, float delay) const noexcept;
    int wrap (int position) const noexcept { return position >= capacity ? position - capacity : position; }

    const int numChannels;
    const int capacity;
    std::vector<ChannelState> channels;
    juce::AudioBuffer<float> buffer;
    bool bufferIsClear = true;
    int fadeLength = 256;
    float residue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossfadingDelayLine)
};
