#pragma once

#include "core/NewestObjectHandover.h"
#include "engine/RealFftSet.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <vector>

/** One waveset of the input: from one rising zero crossing to the next. */
struct WavesetRecord
{
    bool bypass = false;   // passes unchanged
    int start = 0;         // delay-line position of its first sample
    int channel = 0;
    int length = -1;       // -1 while open
    float sync = 1.0f;     // controls at its last sample
    float squeeze = 1.0f;
    float morph = 1.0f;
};

/**
    The waveset engine of one audio channel. It delays the channel by the longest waveset
    (50 ms) and meanwhile cuts it into wavesets; each finished waveset is rendered in place
    before it leaves the delay: low-passed, morphed towards the wavetable, squeezed into part of
    its length and repeated there, and tapered. Wavesets cut at the maximum length pass
    unchanged.

    prepare and reset run while processing is stopped; process on the audio thread, where it
    neither allocates nor locks; setWavetable on the message thread at any time: the new table
    is handed over whole through a NewestObjectHandover, and the old one is freed on the
    message thread.
*/
class Swapper : public juce::ChangeBroadcaster
{
public:
    Swapper();
    ~Swapper() override;

    void prepare (double sampleRate, int blockSize);
    void reset();

    /** Processes channel 0 of block in place. The controls hold one value per sample, each 0 to
        1: squeeze = 1 - pulse width, sync, morph. */
    void process (juce::AudioBuffer<float>& block, const float* squeeze, const float* sync, const float* morph) noexcept;
    void process (float* samples, int numSamples, const float* squeeze, const float* sync, const float* morph) noexcept;

    /** For a caller that throws the output away (the block switched off): the samples go into
        the delay and every position moves on, but no waveset is looked for. The next process
        call restarts detection at its first sample, as after reset, and meanwhile gives out
        the delayed input (what it held before it is rendered already), so switching on
        continues the signal and changes it from the first waveset found after the switch. */
    void passWhileOff (const float* samples, int numSamples) noexcept;

    /** Takes channel 0 of the wavetable (all its samples) as the table to morph towards. */
    void setWavetable (const juce::AudioBuffer<float>& wavetable);

    /** The delay in samples: the integer part of sample rate / 20. */
    int getMaxWavesetLength() const noexcept { return maxWavesetLength; }

    static constexpr int windowSize = 2048;
    static constexpr int initialTableSize = 256;

private:
    struct Table
    {
        std::vector<float> samples;  // size + 1: the guard repeats the first sample
        int size = 0;
    };

    // Each has one caller, into which it goes whole: a short block pays no calls for them.
    forcedinline void processChunk (float* samples, int n, const float* squeeze, const float* sync, const float* morph) noexcept;
    forcedinline void writeAndDetect (const float* samples, int n, const float* squeeze, const float* sync, const float* morph) noexcept;
    /** Detection after passWhileOff: a new waveset from the next sample. */
    void restartDetection() noexcept;
    int wrapped (int position) const noexcept
    {
        const int size = delayLine.getNumSamples();
        return position >= size ? position - size : position;
    }
    void finishWaveset (const WavesetRecord& record) noexcept;
    void renderWaveset (const WavesetRecord& record) noexcept;
    void lowPass (float* w, int length, float step) noexcept;
    /** True when rendering would give every sample back as it is (the controls at rest and
        no sample so large that the difference to its neighbour overflows). */
    bool rendersUnchanged (const WavesetRecord& record) const noexcept;
    /** The same for every waveset finished in the block, with one look over what they cover. */
    bool allRenderUnchanged() const noexcept;
    static bool controlsAtRest (const WavesetRecord& record) noexcept;
    /** True when every sample of the stretch of the delay line is small enough to come back
        unchanged (see rendersUnchanged). */
    bool delayStretchWithin (int start, int length) const noexcept;
    static bool allWithin (const float* samples, int numSamples, float limit) noexcept;
    static constexpr float largestUnchangedMagnitude = 1.0e38f;

    void copyFromDelay (float* dest, int start, int length) const noexcept;
    void copyToDelay (const float* source, int start, int length) noexcept;

    int maxWavesetLength = 0;
    int preparedBlockSize = 0;
    juce::AudioBuffer<float> delayLine;
    int writePos = 0, detectPos = 0, outputPos = 0;

    WavesetRecord openRecord;
    std::vector<WavesetRecord> finished;  // capacity fixed by prepare

    bool detecting = true;  // false after passWhileOff, until detection restarts
    float lastSample = 0.0f;
    int sampleCount = 0;
    bool afterCut = false;

    // Transforms of every size up to the longest waveset's, and their spectrum, all made by
    // prepare: a waveset of any length is filtered without allocating.
    int fftCapacity = 0;
    RealFftSet ffts;
    std::vector<float> spectrumReal, spectrumImag;

    // The table the audio thread renders with (taken at each process call), and the ones it
    // replaced, which the message thread frees at the next setWavetable.
    corvel::NewestObjectHandover<Table> tables;

    std::vector<float> window;
    int windowFlatFirst = 0, windowFlatEnd = 0;  // window[j] = window[j + 1] = 1 for j in [first, end)

    // The per-waveset constants of the last controls rendered with (-1: none yet, controls
    // are 0 to 1): the same controls give the same values, so they are computed only on change.
    float cachedSync = -1.0f, cachedAmount = 0.0f;
    float cachedMorph = -1.0f, cachedOwn = 0.0f, cachedTowardsTable = 0.0f;
    juce::AudioBuffer<float> workBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Swapper)
};
