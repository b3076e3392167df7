#pragma once

#include "engine/CorvelFilter.h"
#include "engine/CrossfadingDelayLine.h"

#include <atomic>
#include <cstdint>

/**
    A saturating feedback comb: the delay is one period of the cutoff frequency and the
    (negative) feedback grows with the resonance, so the peaks sit at odd multiples of half
    the cutoff. Delay changes crossfade through the delay line, never jump.

    The setters may come from another thread than process, each setter from one thread at a
    time. Each counts its changes in an atomic of its own that only it writes, so neither side
    needs a locked operation (a modulated comb changes its settings every sample); the next
    process call recomputes when a count has moved.
*/
class ShardexCombFilter : public corvel::CorvelFilter,
                          public corvel::FreqResControlledFilter
{
public:
    ShardexCombFilter();
    ~ShardexCombFilter() override = default;

    void prepare (int maximumBlockSize, float sampleRate) override;
    void reset() override;
    void process (float* samples, int numSamples) noexcept override;
    float processSample (float sample) noexcept override;
    bool processFollowing (float* samples, const float* cutoffs, const float* resonances, int numSamples,
                           float lowestCutoff) noexcept override;
    bool processFollowingPair (corvel::CorvelFilter& other, float* samples, float* otherSamples,
                               const float* const* cutoffs, const float* const* resonances, int numSamples,
                               float lowestCutoff) noexcept override;
    void setCutoff (float frequencyHz, bool force) noexcept override;
    void setResonance (float amount) noexcept override;

    float getFeedback() const noexcept { return feedback; }
    int getIntegerDelay() const noexcept { return integerDelay; }
    float getFractionalDelay() const noexcept { return fractionalDelay; }
    const CrossfadingDelayLine& getDelayLine() const noexcept { return delayLine; }

    static constexpr int delayCapacity = 384384;
    static constexpr int fadeLength = 1024;

private:
    void updateIfChanged() noexcept;
    /** Takes the changes the setters counted, if any: true when there were. */
    bool takeChanges() noexcept;
    /** Feedback and period per sample of a run, as updateIfChanged works them out. */
    void fillSettings (const float* cutoffs, const float* resonances, int count, float lowestCutoff) noexcept;
    /** The line through a run of n samples with the settings fillSettings left in `settings`
        (this comb's or its pair's). */
    void runSettings (const ShardexCombFilter& settings, float* samples, int n) noexcept;
    void keepLastSettings (float lastCutoff, float lastResonance, float lowestCutoff) noexcept;

    static constexpr int settingsCapacity = 128;
    alignas (16) float feedbacks[settingsCapacity], fractions[settingsCapacity], delays[settingsCapacity];

    CrossfadingDelayLine delayLine { 1, delayCapacity };
    float sampleRate = 0.0f;
    std::atomic<float> cutoff { 1.0f };
    int integerDelay = 0;
    std::atomic<float> resonance { 1.0f };
    float feedback = 0.0f;
    float fractionalDelay = 0.0f;
    std::atomic<uint32_t> cutoffChanges { 0 }, resonanceChanges { 0 };
    uint32_t cutoffChangesTaken = 0, resonanceChangesTaken = 0;
    bool sampleRateChanged = false; // prepare never runs during process
    corvel::SoftSaturation saturate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexCombFilter)
};
