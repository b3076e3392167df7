#include "engine/CombFilter.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace
{
// Only one thread ever writes a given counter, so a load and a store make a safe increment;
// the release publishes the value stored just before.
void countChange (std::atomic<uint32_t>& changes) noexcept
{
    changes.store (changes.load (std::memory_order_relaxed) + 1, std::memory_order_release);
}
}

ShardexCombFilter::ShardexCombFilter()
{
    delayLine.setFadeLength (fadeLength);
}

void ShardexCombFilter::prepare (int, float newSampleRate)
{
    if (newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        sampleRateChanged = true;
    }

    reset();
}

void ShardexCombFilter::reset()
{
    delayLine.clear();
}

void ShardexCombFilter::setCutoff (float frequencyHz, bool force) noexcept
{
    if (frequencyHz != cutoff.load (std::memory_order_relaxed) || force)
    {
        cutoff.store (frequencyHz, std::memory_order_relaxed);
        countChange (cutoffChanges);
    }
}

void ShardexCombFilter::setResonance (float amount) noexcept
{
    if (amount != resonance.load (std::memory_order_relaxed))
    {
        resonance.store (amount, std::memory_order_relaxed);
        countChange (resonanceChanges);
    }
}

// Forced inline: it runs once or twice a block, where at 16 samples a call and its set-up
// cost a share of the work.
forcedinline bool ShardexCombFilter::takeChanges() noexcept
{
    const auto cutoffCount = cutoffChanges.load (std::memory_order_acquire);
    const auto resonanceCount = resonanceChanges.load (std::memory_order_acquire);

    if (cutoffCount == cutoffChangesTaken && resonanceCount == resonanceChangesTaken && ! sampleRateChanged)
        return false;

    cutoffChangesTaken = cutoffCount;
    resonanceChangesTaken = resonanceCount;
    sampleRateChanged = false;
    return true;
}

void ShardexCombFilter::updateIfChanged() noexcept
{
    if (! takeChanges())
        return;

    feedback = -0.999f * corvel::safeResonance (resonance.load (std::memory_order_relaxed));

    // The cutoff stays below the Nyquist frequency, so the period is always more than two
    // samples; it never reaches the capacity, where the read would meet the write.
    const auto f = corvel::safeCutoff (cutoff.load (std::memory_order_relaxed), sampleRate);
    const auto longest = (float) (delayCapacity - 1);
    auto period = sampleRate > 0.0f ? sampleRate / f : longest;
    period = juce::jlimit (1.0f, longest, period);

    integerDelay = (int) period;
    fractionalDelay = period - (float) integerDelay;
    delayLine.setDelay (0, (float) integerDelay);
}

void ShardexCombFilter::process (float* samples, int numSamples) noexcept
{
    updateIfChanged();

    // Without feedback the comb passes its input bit for bit (the line still records it).
    if (feedback == 0.0f)
    {
        delayLine.process (0, fractionalDelay, samples, numSamples, [] (float x, float) noexcept { return x; });
        return;
    }

    const auto feedbackOne = [gain = feedback, saturate = saturate] (float x, float delayed) noexcept
    {
        return x + gain * saturate (delayed);
    };

   #if SHARDEX_DELAY_LINE_SSE2 && SHARDEX_FILTER_LANES_SSE2
    // A period of four samples or more (a cutoff below a quarter of the rate) lets four
    // samples run at once, each as feedbackOne gives it.
    delayLine.processFourAtATime (0, fractionalDelay, samples, numSamples, feedbackOne,
                                  [gains = _mm_set1_ps (feedback), saturate = saturate] (__m128 x, __m128 delayed) noexcept
                                  { return _mm_add_ps (x, _mm_mul_ps (gains, saturate (delayed))); });
   #else
    delayLine.process (0, fractionalDelay, samples, numSamples, feedbackOne);
   #endif
}

float ShardexCombFilter::processSample (float sample) noexcept
{
    updateIfChanged();

    const auto delayed = delayLine.readSample (0, fractionalDelay);
    const auto y = feedback != 0.0f ? sample + feedback * saturate (delayed) : sample;
    delayLine.writeSample (0, y);
    return y;
}

void ShardexCombFilter::fillSettings (const float* cutoffs, const float* resonances, int count, float lowestCutoff) noexcept
{
    jassert (count <= settingsCapacity);
    const auto longest = (float) (delayCapacity - 1);
    const auto highest = corvel::maximumCutoffRatio * sampleRate;

    // updateIfChanged's expressions; the limits of juce::jmax and corvel::safeCutoff (NaN
    // included) written as selects, so that the loop with the division vectorises.
    if (sampleRate > 0.0f)
    {
        for (int j = 0; j < count; ++j)
        {
            const auto held = cutoffs[j] < lowestCutoff ? lowestCutoff : cutoffs[j];
            const auto atLeastMinimum = held >= corvel::minimumCutoff ? held : corvel::minimumCutoff;
            fractions[j] = sampleRate / (atLeastMinimum > highest ? highest : atLeastMinimum);
        }
    }
    else
    {
        std::fill (fractions, fractions + count, longest);
    }

    int j = 0;

   #if SHARDEX_FILTER_LANES_SSE2
    // The loops below, four at a time: chained selects keep the compiler from vectorising
    // them, and max / min take the operand the selects take (the periods are never NaN here,
    // a NaN resonance gives 0 as in corvel::safeResonance).
    const auto ones = _mm_set1_ps (1.0f), longests = _mm_set1_ps (longest), zeros = _mm_setzero_ps();
    const auto scale = _mm_set1_ps (-0.999f);

    for (; j + 4 <= count; j += 4)
    {
        const auto period = _mm_min_ps (longests, _mm_max_ps (ones, _mm_load_ps (fractions + j)));
        const auto whole = _mm_cvtepi32_ps (_mm_cvttps_epi32 (period));
        _mm_store_ps (delays + j, whole);
        _mm_store_ps (fractions + j, _mm_sub_ps (period, whole));
        _mm_store_ps (feedbacks + j, _mm_mul_ps (scale, _mm_min_ps (_mm_max_ps (_mm_loadu_ps (resonances + j), zeros), ones)));
    }
   #endif

    for (; j < count; ++j)
    {
        const auto period = juce::jlimit (1.0f, longest, fractions[j]);
        delays[j] = (float) (int) period;
        fractions[j] = period - delays[j];
        feedbacks[j] = -0.999f * corvel::safeResonance (resonances[j]);
    }
}

// Per sample the same as the setters and processSample, but with the settings worked out for a
// run of samples at once, and the line taking a new delay only when its whole samples change.
bool ShardexCombFilter::processFollowing (float* samples, const float* cutoffs, const float* resonances, int numSamples,
                                          float lowestCutoff) noexcept
{
    if (numSamples <= 0)
        return true;

    // Changes the setters counted, or a new rate, are overtaken by the first sample's settings.
    takeChanges();

    for (int done = 0; done < numSamples;)
    {
        const auto n = juce::jmin (settingsCapacity, numSamples - done);
        fillSettings (cutoffs + done, resonances + done, n, lowestCutoff);
        runSettings (*this, samples + done, n);
        done += n;
    }

    keepLastSettings (cutoffs[numSamples - 1], resonances[numSamples - 1], lowestCutoff);
    return true;
}

// Two channels that follow the same cutoffs and resonances at the same rate (a modulation
// source usually gives both the same) have the same settings: worked out once, they serve both
// lines, each as its own processFollowing would have run it.
bool ShardexCombFilter::processFollowingPair (corvel::CorvelFilter& other, float* samples, float* otherSamples,
                                              const float* const* cutoffs, const float* const* resonances,
                                              int numSamples, float lowestCutoff) noexcept
{
    // Its exact type: a cast across the two bases would search the class tree.
    if (&other == this || typeid (other) != typeid (ShardexCombFilter))
        return false;

    auto& b = static_cast<ShardexCombFilter&> (other);

    if (numSamples <= 0)
        return true;

    const auto bytes = sizeof (float) * (size_t) numSamples;

    if (b.sampleRate != sampleRate || std::memcmp (cutoffs[0], cutoffs[1], bytes) != 0
        || std::memcmp (resonances[0], resonances[1], bytes) != 0)
        return false;

    takeChanges();
    b.takeChanges();

    for (int done = 0; done < numSamples;)
    {
        const auto n = juce::jmin (settingsCapacity, numSamples - done);
        fillSettings (cutoffs[0] + done, resonances[0] + done, n, lowestCutoff);
        runSettings (*this, samples + done, n);
        b.runSettings (*this, otherSamples + done, n);
        done += n;
    }

    keepLastSettings (cutoffs[0][numSamples - 1], resonances[0][numSamples - 1], lowestCutoff);
    b.keepLastSettings (cutoffs[1][numSamples - 1], resonances[1][numSamples - 1], lowestCutoff);
    return true;
}

void ShardexCombFilter::runSettings (const ShardexCombFilter& settings, float* samples, int n) noexcept
{
    const auto* gains = settings.feedbacks;
    const auto feedbackOne = [gains, saturate = saturate] (int j, float x, float delayed) noexcept
    {
        return gains[j] != 0.0f ? x + gains[j] * saturate (delayed) : x;
    };

   #if SHARDEX_DELAY_LINE_SSE2 && SHARDEX_FILTER_LANES_SSE2
    delayLine.processMoving (0, settings.delays, settings.fractions, samples, n, feedbackOne,
                             [gains, saturate = saturate] (int j, __m128 x, __m128 delayed) noexcept
                             {
                                 const auto g = _mm_loadu_ps (gains + j);
                                 const auto fedBack = _mm_add_ps (x, _mm_mul_ps (g, saturate (delayed)));
                                 const auto off = _mm_cmpeq_ps (g, _mm_setzero_ps());
                                 return _mm_or_ps (_mm_and_ps (off, x), _mm_andnot_ps (off, fedBack));
                             });
   #else
    delayLine.processMoving (0, settings.delays, settings.fractions, samples, n, feedbackOne);
   #endif

    integerDelay = (int) settings.delays[n - 1];
    feedback = settings.feedbacks[n - 1];
    fractionalDelay = settings.fractions[n - 1];
}

// The last sample's settings stay, as if the setters had been called and taken.
void ShardexCombFilter::keepLastSettings (float lastCutoff, float lastResonance, float lowestCutoff) noexcept
{
    cutoff.store (juce::jmax (lastCutoff, lowestCutoff), std::memory_order_relaxed);
    resonance.store (lastResonance, std::memory_order_relaxed);
}
