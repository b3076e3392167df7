#include "engine/CombFilter.h"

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

void ShardexCombFilter::updateIfChanged() noexcept
{
    const auto cutoffCount = cutoffChanges.load (std::memory_order_acquire);
    const auto resonanceCount = resonanceChanges.load (std::memory_order_acquire);

    if (cutoffCount == cutoffChangesTaken && resonanceCount == resonanceChangesTaken && ! sampleRateChanged)
        return;

    cutoffChangesTaken = cutoffCount;
    resonanceChangesTaken = resonanceCount;
    sampleRateChanged = false;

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

    delayLine.process (0, fractionalDelay, samples, numSamples,
                       [gain = feedback, saturate = saturate] (float x, float delayed) noexcept { return x + gain * saturate (delayed); });
}

float ShardexCombFilter::processSample (float sample) noexcept
{
    updateIfChanged();

    const auto delayed = delayLine.readSample (0, fractionalDelay);
    const auto y = feedback != 0.0f ? sample + feedback * saturate (delayed) : sample;
    delayLine.writeSample (0, y);
    return y;
}

bool ShardexCombFilter::processFollowing (float* samples, const float* cutoffs, const float* resonances, int numSamples,
                                          float lowestCutoff) noexcept
{
    for (int j = 0; j < numSamples; ++j)
    {
        ShardexCombFilter::setCutoff (juce::jmax (cutoffs[j], lowestCutoff), false);
        ShardexCombFilter::setResonance (resonances[j]);
        samples[j] = ShardexCombFilter::processSample (samples[j]);
    }

    return true;
}
