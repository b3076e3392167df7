#pragma once

#include "engine/RealFftSet.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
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
    is handed over whole through atomics and the old one is freed on the message thread.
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

    /** Runs the engine on as process does, for a caller that throws its output away (the block
        switched off): the samples are taken in and left as they are. The wavesets finished
        meanwhile are rendered only if a later process call will still give part of them out,
        and then by that call, before it gives anything out: its output is what it would have
        been had every call been process. */
    void processUnheard (const float* samples, int numSamples, const float* squeeze, const float* sync,
                         const float* morph) noexcept;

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
        Table* nextRetired = nullptr;
    };

    void processChunk (float* samples, int n, const float* squeeze, const float* sync, const float* morph) noexcept;
    void writeAndDetect (const float* samples, int n, const float* squeeze, const float* sync, const float* morph) noexcept;
    /** Follows the crossings and cuts of samples as writeAndDetect does, for a block whose
        wavesets would all be dropped unheard. */
    void detectWithoutKeeping (const float* samples, int n) noexcept;
    static bool controlsAtRestThroughout (const float* squeeze, const float* sync, const float* morph, int n) noexcept;
    int wrapped (int position) const noexcept
    {
        const int size = delayLine.getNumSamples();
        return position >= size ? position - size : position;
    }
    /** Renders the wavesets processUnheard left that are still (partly) to be given out. */
    void renderUnheardWavesets() noexcept;
    void finishWaveset (const WavesetRecord& record) noexcept;
    /** Keeps a waveset finished while unheard for a later block that may give it out. */
    void waitUnheard (const WavesetRecord& record) noexcept;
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
    void adoptPendingTable() noexcept;
    void freeRetiredTables();

    void copyFromDelay (float* dest, int start, int length) const noexcept;
    void copyToDelay (const float* source, int start, int length) noexcept;

    int maxWavesetLength = 0;
    int preparedBlockSize = 0;
    juce::AudioBuffer<float> delayLine;
    int writePos = 0, detectPos = 0, outputPos = 0;

    WavesetRecord openRecord;
    std::vector<WavesetRecord> finished;  // capacity fixed by prepare

    // Wavesets finished while unheard, oldest first, in a ring whose room prepare fixes, with
    // the count of samples detected when each was finished: one is given out completely
    // maxWavesetLength samples after that, and no longer needs rendering.
    struct UnheardWaveset
    {
        WavesetRecord record;
        std::int64_t finishedAt = 0;
    };
    std::vector<UnheardWaveset> unheard;
    int unheardFirst = 0, unheardCount = 0;
    std::int64_t detectedSamples = 0;  // at the start of the chunk under way
    std::int64_t finishedAt = 0;       // of the waveset being finished
    std::int64_t lastChangingSample = 0;  // the last unheard one rendering would change, or 0
    bool heard = true;  // whether finished wavesets go to `finished` (rendered in the block)
    float lastSample = 0.0f;
    int sampleCount = 0;
    bool afterCut = false;

    // Transforms of every size up to the longest waveset's, and their spectrum, all made by
    // prepare: a waveset of any length is filtered without allocating.
    int fftCapacity = 0;
    RealFftSet ffts;
    std::vector<float> spectrumReal, spectrumImag;

    // The table the audio thread renders with, the one handed over and not yet taken, and
    // the ones it replaced (a list the audio thread pushes to), which the message thread frees.
    Table* table = nullptr;
    std::atomic<Table*> pendingTable { nullptr };
    std::atomic<Table*> retiredTable { nullptr };

    std::vector<float> window;
    int windowFlatFirst = 0, windowFlatEnd = 0;  // window[j] = window[j + 1] = 1 for j in [first, end)

    // The per-waveset constants of the last controls rendered with (-1: none yet, controls
    // are 0 to 1): the same controls give the same values, so they are computed only on change.
    float cachedSync = -1.0f, cachedAmount = 0.0f;
    float cachedMorph = -1.0f, cachedOwn = 0.0f, cachedTowardsTable = 0.0f;
    juce::AudioBuffer<float> workBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Swapper)
};
