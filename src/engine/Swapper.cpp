#include "engine/Swapper.h"

#include "core/platform/NoDenormalsScope.h"
#include "core/ThreadRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_SWAPPER_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_SWAPPER_IN_SSE2 0
#endif

namespace
{
// Controls outside 0 ... 1, NaN included, are taken as their nearest limit (NaN as 0).
inline float clampUnit (float v) noexcept
{
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}

/** Bit k set where samples[k] is a rising zero crossing: before[k] (the sample ahead of it)
    below 0, itself at least 0 (NaNs are neither, as in the one-sample test). */
inline int risingCrossingsOfFour (const float* samples, const float* before) noexcept
{
   #if SHARDEX_SWAPPER_IN_SSE2
    const auto zero = _mm_setzero_ps();
    return _mm_movemask_ps (_mm_and_ps (_mm_cmplt_ps (_mm_loadu_ps (before), zero), _mm_cmpge_ps (_mm_loadu_ps (samples), zero)));
   #else
    int bits = 0;

    for (int k = 0; k < 4; ++k)
        if (before[k] < 0.0f && samples[k] >= 0.0f)
            bits |= 1 << k;

    return bits;
   #endif
}

/** The lowest set bit of each 4-bit value (unused for 0). */
constexpr int lowestBitOfFour[16] { 0, 0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0 };

/** Reads points (one past lastIndex is a guard) at positions k * ratio, k = from .. to - 1,
    linearly interpolated, and hands the values to useFour (k, values of k .. k + 3) in SSE2
    and to useOne (k, value). The positions, their whole parts (at most lastIndex) and
    fractions are the double computations of the plain loop, two lanes at a time, so the
    values are the same to the bit. */
template <typename UseFour, typename UseOne>
inline void readAtSteps (const float* points, int lastIndex, double ratio, int from, int to, UseFour&& useFour,
                         UseOne&& useOne) noexcept
{
    int k = from;

   #if SHARDEX_SWAPPER_IN_SSE2
    const auto ratios = _mm_set1_pd (ratio);
    const auto last = _mm_set1_epi32 (lastIndex);
    const auto four = _mm_set1_pd (4.0);
    auto k01 = _mm_setr_pd ((double) k, (double) (k + 1)), k23 = _mm_setr_pd ((double) (k + 2), (double) (k + 3));

    for (; k + 4 <= to; k += 4)
    {
        const auto pos01 = _mm_mul_pd (k01, ratios), pos23 = _mm_mul_pd (k23, ratios);
        auto whole = _mm_unpacklo_epi64 (_mm_cvttpd_epi32 (pos01), _mm_cvttpd_epi32 (pos23));
        const auto beyond = _mm_cmpgt_epi32 (whole, last);
        whole = _mm_or_si128 (_mm_andnot_si128 (beyond, whole), _mm_and_si128 (beyond, last));
        const auto fraction = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (pos01, _mm_cvtepi32_pd (whole))),
                                             _mm_cvtpd_ps (_mm_sub_pd (pos23, _mm_cvtepi32_pd (_mm_srli_si128 (whole, 8)))));
        alignas (16) int i[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (i), whole);
        const auto a = _mm_setr_ps (points[i[0]], points[i[1]], points[i[2]], points[i[3]]);
        const auto b = _mm_setr_ps (points[i[0] + 1], points[i[1] + 1], points[i[2] + 1], points[i[3] + 1]);
        useFour (k, _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), fraction)));
        k01 = _mm_add_pd (k01, four);
        k23 = _mm_add_pd (k23, four);
    }
   #endif

    for (; k < to; ++k)
    {
        const double pos = (double) k * ratio;
        const int i = juce::jmin ((int) pos, lastIndex);
        const float a = points[i];
        useOne (k, a + (points[i + 1] - a) * (float) (pos - i));
    }
}

int nextPowerOfTwoAtLeast (int n) noexcept
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

int log2OfPowerOfTwo (int p) noexcept
{
    int k = 0;
    while ((1 << k) < p)
        ++k;
    return k;
}
}

Swapper::Swapper()
{
    auto sine = std::make_unique<Table>();
    sine->size = initialTableSize;
    sine->samples.resize ((size_t) initialTableSize + 1);
    for (int i = 0; i < initialTableSize; ++i)
        sine->samples[(size_t) i] = std::sin ((float) i * 6.2831855f * 0.00390625f);
    sine->samples[(size_t) initialTableSize] = sine->samples[0];
    // Taken by the first process call.
    tables.publish (std::move (sine));

    // Quarter sine up, flat top, the same quarter sine down to 0 at the last index.
    constexpr int q = windowSize / 4;
    window.assign ((size_t) windowSize + 1, 1.0f);
    for (int m = 0; m < q; ++m)
        window[(size_t) m] = std::sin ((float) (2 * m) * (3.1415927f / (float) windowSize));
    for (int t = 0; t < q; ++t)
        window[(size_t) (windowSize - q + t)] = window[(size_t) (q - 1 - t)];
    window[(size_t) windowSize] = window[0];

    // Between the tapers: window[j] and window[j + 1] both 1.
    windowFlatFirst = q;
    windowFlatEnd = windowSize - q - 1;
    jassert (std::all_of (window.begin() + windowFlatFirst, window.begin() + windowFlatEnd + 1, [] (float v) { return v == 1.0f; }));

    reset();
}

Swapper::~Swapper() = default;

void Swapper::prepare (double sampleRate, int blockSize)
{
    jassert (! corvel::threadrules::isAudioThread());

    maxWavesetLength = juce::jmax (1, (int) (sampleRate / 20.0));
    preparedBlockSize = juce::jmax (1, blockSize);

    if (maxWavesetLength >= fftCapacity)
    {
        fftCapacity = maxWavesetLength;
        const int p = nextPowerOfTwoAtLeast (maxWavesetLength);
        spectrumReal.assign ((size_t) p / 2 + 1, 0.0f);
        spectrumImag.assign ((size_t) p / 2 + 1, 0.0f);
        ffts.prepare (log2OfPowerOfTwo (p));
    }

    workBuffer.setSize (2, maxWavesetLength + 1);
    delayLine.setSize (1, 2 * juce::jmax (maxWavesetLength, preparedBlockSize));

    // Every sample of a block can end a waveset.
    finished.clear();
    finished.reserve ((size_t) preparedBlockSize + 1);

    reset();
}

void Swapper::reset()
{
    jassert (! corvel::threadrules::isAudioThread());

    delayLine.clear();
    outputPos = 0;
    writePos = maxWavesetLength;
    detectPos = maxWavesetLength;
    lastSample = 0.0f;
    sampleCount = 0;
    afterCut = false;
    finished.clear();
    detecting = true;

    // The first waveset starts where detection starts, not in the silence ahead of it.
    openRecord = {};
    openRecord.start = delayLine.getNumSamples() > 0 ? detectPos % delayLine.getNumSamples() : 0;
}

void Swapper::setWavetable (const juce::AudioBuffer<float>& wavetable)
{
    jassert (corvel::threadrules::isMessageThread());

    const int size = wavetable.getNumSamples();

    if (wavetable.getNumChannels() < 1 || size < 1)
        return;

    auto made = std::make_unique<Table>();
    made->size = size;
    made->samples.resize ((size_t) size + 1);
    std::copy (wavetable.getReadPointer (0), wavetable.getReadPointer (0) + size, made->samples.begin());
    made->samples[(size_t) size] = made->samples[0];

    // Free what the audio thread let go of, then offer the new table; a table offered
    // earlier and never taken is dropped.
    tables.freeRetired();
    tables.publish (std::move (made));
    tables.freeRetired();

    sendChangeMessage();
}

void Swapper::process (juce::AudioBuffer<float>& block, const float* squeeze, const float* sync, const float* morph) noexcept
{
    if (block.getNumChannels() > 0)
        process (block.getWritePointer (0), block.getNumSamples(), squeeze, sync, morph);
}

void Swapper::process (float* samples, int numSamples, const float* squeeze, const float* sync, const float* morph) noexcept
{
    if (delayLine.getNumSamples() == 0 || numSamples <= 0)
        return;

    const corvel::platform::NoDenormalsScope noDenormals;
    tables.acquire();

    if (! detecting)
        restartDetection();

    // The delay line holds a prepared block plus the delay: longer blocks go in pieces.
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (preparedBlockSize, numSamples - done);
        processChunk (samples + done, n, squeeze + done, sync + done, morph + done);
        done += n;
    }
}

void Swapper::passWhileOff (const float* samples, int numSamples) noexcept
{
    if (delayLine.getNumSamples() == 0 || numSamples <= 0)
        return;

    // The delay keeps the input, and every position moves with it, so that switching on gives
    // out the delayed input until the first waveset found after the switch; nothing is detected.
    detecting = false;
    openRecord = {};

    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (preparedBlockSize, numSamples - done);
        copyToDelay (samples + done, writePos, n);
        writePos = wrapped (writePos + n);
        detectPos = wrapped (detectPos + n);
        outputPos = wrapped (outputPos + n);
        done += n;
    }
}

void Swapper::restartDetection() noexcept
{
    // As after reset, from the next sample on: the samples ahead pass unchanged.
    lastSample = 0.0f;
    sampleCount = 0;
    afterCut = false;
    openRecord = {};
    openRecord.start = detectPos;
    detecting = true;
}

void Swapper::processChunk (float* samples, int n, const float* squeeze, const float* sync, const float* morph) noexcept
{
    const int size = delayLine.getNumSamples();
    const auto* line = delayLine.getReadPointer (0);

    writeAndDetect (samples, n, squeeze, sync, morph);

    // With the controls at rest, usually all of the block's wavesets come back unchanged: one
    // look over the stretch they cover then spares rendering them one by one.
    if (! allRenderUnchanged())
        for (auto it = finished.rbegin(); it != finished.rend(); ++it)
            renderWaveset (*it);

    finished.clear();

    int first = juce::jmin (n, size - outputPos);
    std::copy (line + outputPos, line + outputPos + first, samples);
    std::copy (line, line + (n - first), samples + first);
    outputPos += n;
    if (outputPos >= size)
        outputPos -= size;
}

void Swapper::writeAndDetect (const float* samples, int n, const float* squeeze, const float* sync, const float* morph) noexcept
{
    const int size = delayLine.getNumSamples();

    copyToDelay (samples, writePos, n);
    writePos += n;
    if (writePos >= size)
        writePos -= size;

    // The samples detected are the ones just written (detection and writing move together),
    // so they are read from the input, with no wrap to watch.
    const int detectStart = detectPos;
    const auto positionAfter = [detectStart, size] (int j) noexcept
    {
        const int next = detectStart + j + 1;
        return next >= size ? next - size : next;
    };

    const auto finishAtCrossing = [&] (int j) noexcept
    {
        openRecord.length = sampleCount;
        openRecord.bypass = afterCut;

        if (! openRecord.bypass)
        {
            openRecord.squeeze = clampUnit (squeeze[j]);
            openRecord.sync = clampUnit (sync[j]);
            openRecord.morph = clampUnit (morph[j]);
        }

        afterCut = false;
        finishWaveset (openRecord);
        openRecord = {};
        openRecord.start = positionAfter (j);
        sampleCount = 0;
    };

    // What precedes each sample: the input, and for the first, the last sample detected before.
    const float firstBefore[4] { lastSample, samples[0], n > 1 ? samples[1] : 0.0f, n > 2 ? samples[2] : 0.0f };

    for (int j = 0; j < n;)
    {
        // Four samples at once while no cut can fall among them: the rising zero crossings
        // (a negative sample followed by one of at least 0) as bits, handled in order.
        if (j + 4 <= n && sampleCount + 4 < maxWavesetLength)
        {
            auto crossings = risingCrossingsOfFour (samples + j, j > 0 ? samples + j - 1 : firstBefore);
            int counted = 0;

            while (crossings != 0)
            {
                const int k = lowestBitOfFour[crossings];
                crossings &= crossings - 1;
                sampleCount += k + 1 - counted;
                counted = k + 1;
                finishAtCrossing (j + k);
            }

            sampleCount += 4 - counted;
            lastSample = samples[j + 3];
            j += 4;
            continue;
        }

        ++sampleCount;
        const float x = samples[j];

        if (lastSample < 0.0f && x >= 0.0f)
        {
            finishAtCrossing (j);
        }
        else if (sampleCount >= maxWavesetLength)
        {
            // Too long for one cycle: it and the rest of the cycle it cut pass unchanged.
            openRecord.length = sampleCount;
            openRecord.bypass = true;
            afterCut = true;
            finishWaveset (openRecord);
            openRecord = {};
            openRecord.start = positionAfter (j);
            sampleCount = 0;
        }

        lastSample = x;
        ++j;
    }

    detectPos = positionAfter (n - 1);
}

void Swapper::finishWaveset (const WavesetRecord& record) noexcept
{
    if (record.bypass)
        return;

    // Wavesets do not overlap, so rendering one at once gives the same result when the
    // prepared room is ever full.
    if (finished.size() < finished.capacity())
        finished.push_back (record);
    else
        renderWaveset (record);
}

void Swapper::copyFromDelay (float* dest, int start, int length) const noexcept
{
    const int size = delayLine.getNumSamples();
    const auto* line = delayLine.getReadPointer (0);
    const int first = juce::jmin (length, size - start);
    std::copy (line + start, line + start + first, dest);
    std::copy (line, line + (length - first), dest + first);
}

void Swapper::copyToDelay (const float* source, int start, int length) noexcept
{
    const int size = delayLine.getNumSamples();
    auto* line = delayLine.getWritePointer (0);
    const int first = juce::jmin (length, size - start);
    std::copy (source, source + first, line + start);
    std::copy (source + first, source + length, line);
}

void Swapper::renderWaveset (const WavesetRecord& record) noexcept
{
    const int length = record.length;

    if (record.bypass || length <= 0 || length > maxWavesetLength)
        return;

    if (! (record.squeeze >= 0.001f))
    {
        const int size = delayLine.getNumSamples();
        auto* line = delayLine.getWritePointer (0);
        const int first = juce::jmin (length, size - record.start);
        std::fill (line + record.start, line + record.start + first, 0.0f);
        std::fill (line, line + (length - first), 0.0f);
        return;
    }

    if (rendersUnchanged (record))
        return;

    if (record.sync != cachedSync)
    {
        cachedSync = record.sync;
        cachedAmount = std::pow (record.sync, 3.0f);
    }

    const float amount = cachedAmount;
    auto* w = workBuffer.getWritePointer (0);
    auto* out = workBuffer.getWritePointer (1);
    copyFromDelay (w, record.start, length);

    // Reading speed: the waveset repeats 1 + 15 * sync^3 times within its squeezed part.
    const float step = (amount * 15.0f + 1.0f) * (1.0f / record.squeeze);

    if (step > 1.0f && length >= 3)
        lowPass (w, length, step);

    if (record.morph > 0.0f)
    {
        float sumOfSquares = 0.0f;
        for (int k = 0; k < length; ++k)
            sumOfSquares += w[k] * w[k];

        const float rms = std::sqrt (sumOfSquares / (float) length);

        if (record.morph != cachedMorph)
        {
            cachedMorph = record.morph;
            const float theta = record.morph * 1.5707964f;
            cachedOwn = std::cos (theta) * 0.70710677f;
            cachedTowardsTable = std::sin (theta) * 0.70710677f;
        }

        const float own = cachedOwn;
        const float towardsTable = cachedTowardsTable * rms;
        const Table& t = *tables.getAcquired();

        if (t.size == length)
        {
            for (int k = 0; k < length; ++k)
                w[k] = w[k] * own + t.samples[(size_t) k] * towardsTable;
        }
        else
        {
            // Positions from the index, not accumulated: long wavesets at high sample rates
            // would otherwise step onto the guard and one past it.
           #if SHARDEX_SWAPPER_IN_SSE2
            const auto ownFour = _mm_set1_ps (own), towardsTableFour = _mm_set1_ps (towardsTable);
            const auto mixFour = [w, ownFour, towardsTableFour] (int k, __m128 fromTable) noexcept
            {
                _mm_storeu_ps (w + k, _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (w + k), ownFour), _mm_mul_ps (fromTable, towardsTableFour)));
            };
           #else
            const auto mixFour = [] (int, float) noexcept {};
           #endif

            readAtSteps (t.samples.data(), t.size - 1, (double) t.size / (double) length, 0, length, mixFour,
                         [w, own, towardsTable] (int k, float fromTable) noexcept { w[k] = w[k] * own + fromTable * towardsTable; });
        }
    }

    // Squeeze into the first m samples, repeating; position `length` reads the first sample.
    const int m = juce::jlimit (0, length, juce::roundToInt (record.squeeze * (float) length));
    float p = 0.0f;
    w[length] = w[0];  // position `length` reads the first sample

    for (int i = 0; i < m; ++i)
    {
        const int i0 = juce::jmin ((int) p, length - 1);
        const float a = w[i0];
        const float b = w[i0 + 1];
        out[i] = a + (b - a) * (p - (float) i0);

        p += step;
        while (p >= (float) length)
            p -= (float) length;
    }

    std::fill (out + m, out + length, 0.0f);

    if (record.sync > 0.0f)
    {
       #if SHARDEX_SWAPPER_IN_SSE2
        const auto taperFour = [out] (int i, __m128 gain) noexcept { _mm_storeu_ps (out + i, _mm_mul_ps (_mm_loadu_ps (out + i), gain)); };
       #else
        const auto taperFour = [] (int, float) noexcept {};
       #endif

        // Between the tapers the window reads 1 + (1 - 1) x fraction = 1, which leaves the
        // samples as they are: only the tapers are read.
        const double ratio = (double) windowSize / (double) length;
        const auto firstReading = [ratio, length] (int index) noexcept
        {
            // The first i whose reading position lies at index or beyond (length if none):
            // estimated, then settled by the reading's own arithmetic.
            const auto readsAt = [ratio] (int i) noexcept { return juce::jmin ((int) ((double) i * ratio), windowSize - 1); };
            int i = juce::jlimit (0, length, (int) ((double) index / ratio));
            while (i > 0 && readsAt (i - 1) >= index)
                --i;
            while (i < length && readsAt (i) < index)
                ++i;
            return i;
        };
        // Finding the flat part costs more than it spares on short wavesets: read them whole.
        constexpr int shortestWithFlatPartSkipped = 32;
        const bool skipFlatPart = length >= shortestWithFlatPartSkipped;
        const int flatFrom = skipFlatPart ? firstReading (windowFlatFirst) : length;
        const int flatTo = skipFlatPart ? firstReading (windowFlatEnd) : length;

        const auto taperOne = [out] (int i, float gain) noexcept { out[i] *= gain; };
        readAtSteps (window.data(), windowSize - 1, ratio, 0, flatFrom, taperFour, taperOne);
        readAtSteps (window.data(), windowSize - 1, ratio, flatTo, length, taperFour, taperOne);
    }

    copyToDelay (out, record.start, length);
}

bool Swapper::controlsAtRest (const WavesetRecord& record) noexcept
{
    // Whole length, read at speed 1, no morph, no window: each sample is read back at its own
    // position, a + (b - a) x 0 with b its neighbour, which is a itself while b - a is finite.
    return record.squeeze == 1.0f && record.sync == 0.0f && ! (record.morph > 0.0f);
}

bool Swapper::delayStretchWithin (int start, int length) const noexcept
{
    const int size = delayLine.getNumSamples();
    const auto* line = delayLine.getReadPointer (0);
    const int first = juce::jmin (length, size - start);
    return allWithin (line + start, first, largestUnchangedMagnitude)
        && allWithin (line, length - first, largestUnchangedMagnitude);
}

bool Swapper::rendersUnchanged (const WavesetRecord& record) const noexcept
{
    return controlsAtRest (record) && delayStretchWithin (record.start, record.length);
}

// Forced inline: it runs once or twice a block, where at 16 samples a call and its set-up
// cost a share of the work.
forcedinline bool Swapper::allRenderUnchanged() const noexcept
{
    if (finished.empty())
        return true;

    for (const auto& record : finished)
        if (! controlsAtRest (record))
            return false;

    // The records follow one another in time; bypassed ones in between are looked at too,
    // which only makes the test stricter.
    const int size = delayLine.getNumSamples();
    const auto& last = finished.back();
    const int start = finished.front().start;
    int length = last.start + last.length - start;

    if (length <= 0)
        length += size;

    return length <= size && delayStretchWithin (start, length);
}

bool Swapper::allWithin (const float* samples, int numSamples, float limit) noexcept
{
    // A negative zero would come back as a positive one (-0 + 0), so it does not count.
    int within = 1;
    int i = 0;

   #if SHARDEX_SWAPPER_IN_SSE2
    const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto negativeZero = _mm_set1_epi32 (static_cast<int> (0x80000000u));
    const auto bound = _mm_set1_ps (limit);
    auto allIn = _mm_castps_si128 (_mm_cmpeq_ps (bound, bound));

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto x = _mm_loadu_ps (samples + i);
        const auto in = _mm_castps_si128 (_mm_cmple_ps (_mm_and_ps (x, magnitude), bound));
        allIn = _mm_and_si128 (allIn, _mm_andnot_si128 (_mm_cmpeq_epi32 (_mm_castps_si128 (x), negativeZero), in));
    }

    within = _mm_movemask_ps (_mm_castsi128_ps (allIn)) == 0xf ? 1 : 0;
   #endif

    for (; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        within &= (int) (std::abs (samples[i]) <= limit) & (int) (bits != 0x80000000u);
    }

    return within != 0;
}

void Swapper::lowPass (float* w, int length, float step) noexcept
{
    const int fftSize = nextPowerOfTwoAtLeast (length);
    const int order = log2OfPowerOfTwo (fftSize);
    const int half = fftSize / 2;

    if (order < RealFftSet::smallestOrder || order > ffts.getLargestOrder() || (size_t) half + 1 > spectrumReal.size())
        return;

    // Keep the band the repeated reading can carry without folding over; a band reaching
    // Nyquist keeps everything, so the transforms would change nothing.
    const int cutoff = juce::jlimit (0, half, (int) ((1.0f / step) * (float) half));

    if (cutoff >= half)
        return;

    auto* re = spectrumReal.data();
    auto* im = spectrumImag.data();
    ffts.forward (order, w, length, re, im, cutoff);
    ffts.inverse (order, re, im, w, length, 1.0f / (float) fftSize);
}
