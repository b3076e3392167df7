#pragma once

#include "engine/CorvelFilter.h"

#include <juce_dsp/juce_dsp.h>

/**
    Coefficients shared by the two 4-pole ladders: one bilinear one-pole per stage, pre-warped
    to the cutoff, and the feedback with the gains that keep the passband at unity.
*/
struct LadderCoefficients
{
    /** Stores the rate and recomputes the stage coefficients for it. */
    void setSampleRate (float newSampleRate) noexcept;
    /** False when nothing changed. */
    bool setCutoff (float frequencyHz, bool force) noexcept;
    /** False when nothing changed. */
    bool setResonance (float amount) noexcept;

    bool squareOutputGain = true;
    float requestedCutoff = 0.0f;
    /** The requested cutoff limited to below the Nyquist frequency. */
    float cutoff = 0.0f;
    float resonance = 0.0f;
    /** Feedback factor; just below 4, where the ladder would oscillate on its own. */
    float k = 0.0f;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    float G = 0.0f;
    float B = -1.0f;
    float sampleRate = 0.0f;
    float inverseSampleRate = 0.0f;

private:
    void updateStage() noexcept;
};

/**
    The ladder's coefficients in the form the per-sample recursion uses. Both ladders are the
    same recursion: stage n passes on t_n = P t_(n-1) + q s_n from the solved input t_0 = u and
    keeps Gb t_(n-1) - B s_n as its next state, with P = G and q = +1 for low-pass stages,
    P = 1 - G and q = -1 for high-pass ones.
*/
struct LadderStage
{
    float P = 0.0f, P2 = 0.0f, P3 = 0.0f, P4 = 0.0f, q = 1.0f;
    float Gb = 0.0f, B = -1.0f, k = 0.0f;
    /** 1 / (1 + k P^4): solves the feedback for the output. */
    float normaliser = 1.0f;
    float inputGain = 1.0f, outputGain = 1.0f;
};

/**
    The ladder's stage coefficients for every sample of a run whose cutoff and resonance move,
    filled many samples at a time in loops the compiler vectorises. Per sample they are what
    setCutoff, setResonance and the stage set-up give, but for the pre-warp's tangent, which
    comes from prewarpTangent: within float rounding of the library's.
*/
struct LadderTrack
{
    /** Entries: 64 frames of two interleaved channels, or 128 samples of one. */
    static constexpr int capacity = 128;

    /** Entry j from cutoffs[j] (held at lowestCutoff or above) and resonances[j], for a ladder
        with the rate and output gain form of `settings`. */
    void fill (const float* cutoffs, const float* resonances, int count, float lowestCutoff,
               const LadderCoefficients& settings, bool highPass) noexcept;

    alignas (16) float P[capacity], P2[capacity], P3[capacity], P4[capacity], Gb[capacity], B[capacity];
    alignas (16) float k[capacity], normaliser[capacity], inputGain[capacity], outputGain[capacity];

private:
    friend class LadderFilter;

    /** fill's work, inline in the filter's own once-a-block calls. */
    void fillEntries (const float* cutoffs, const float* resonances, int count, float lowestCutoff,
                      const LadderCoefficients& settings, bool highPass) noexcept;
};

/** tan (angle) for the bilinear pre-warp, angle from 0 to 0.45 pi: sine and cosine from their
    series in double, so the float result is the correctly rounded tangent but in rare ties.
    Unlike the library's it inlines into loops the compiler vectorises. */
inline float prewarpTangent (float angle) noexcept
{
    const auto x = (double) angle, x2 = x * x;
    const auto sine = x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0
                     + x2 * (-1.0 / 39916800.0 + x2 * (1.0 / 6227020800.0 + x2 * (-1.0 / 1307674368000.0))))))));
    const auto cosine = 1.0 + x2 * (-0.5 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0
                      + x2 * (-1.0 / 3628800.0 + x2 * (1.0 / 479001600.0 + x2 * (-1.0 / 87178291200.0
                      + x2 * (1.0 / 20922789888000.0))))))));
    return (float) (sine / cosine);
}

/**
    One sample of a ladder with its stages multiplied out: the output and every stage's next
    state (before its saturator) as weighted sums of the input and the four states. A sample
    then waits only for the two saturators of the one before, not for four stages in a row.
*/
struct LadderStep
{
    /** Weights of the input and of the four states, in that order. */
    using Row = float[5];

    Row output {}, stage1 {}, stage2 {}, stage3 {}, stage4 {};
    /** The ladder's clipper, which its per-sample form uses too. */
    corvel::SoftSaturation saturate;

    void fill (const LadderStage& stage) noexcept;

    static float weigh (const Row& w, float in, const float (&s)[4]) noexcept
    {
        // The saturated states come last, as they are the last to be ready.
        return ((w[0] * in + w[2] * s[1]) + w[4] * s[3]) + (w[1] * s[0] + w[3] * s[2]);
    }

    float operator() (float in, float (&s)[4]) const noexcept
    {
        const auto y = weigh (output, in, s);
        const auto next1 = weigh (stage1, in, s), next2 = weigh (stage2, in, s);
        const auto next3 = weigh (stage3, in, s), next4 = weigh (stage4, in, s);
        s[0] = saturate (next1);
        s[1] = next2;
        s[2] = saturate (next3);
        s[3] = next4;
        return y;
    }
};

/**
    A 4-pole ladder with zero-delay feedback, saturating its first and third stages.

    While the cutoff moves, samples run one at a time stage by stage, which needs only the few
    coefficients of LadderStage. Blocks at a fixed cutoff run on the multiplied-out LadderStep,
    which costs more to set up but runs about twice as fast. The two agree to float rounding.
*/
class LadderFilter : public corvel::CorvelFilter,
                     public corvel::FreqResControlledFilter
{
public:
    enum class Kind { lowPass, highPass };

    LadderFilter (Kind kind, bool squareOutputGain);

    void prepare (int maximumBlockSize, float sampleRate) override;
    void reset() override;
    void process (float* samples, int numSamples) noexcept override;
    float processSample (float sample) noexcept override;
    /** Both channels in one loop when the other kernel is a ladder too: their recursions are
        independent, so the processor overlaps them. */
    bool processPairWith (corvel::CorvelFilter& other, float* samples, float* otherSamples,
                          int numSamples) noexcept override;
    bool processFollowing (float* samples, const float* cutoffs, const float* resonances, int numSamples,
                           float lowestCutoff) noexcept override;
    /** Both channels in one loop when the other kernel is a ladder too: each sample waits on
        its own channel's last one only, so the processor overlaps the two. */
    bool processFollowingPair (corvel::CorvelFilter& other, float* samples, float* otherSamples,
                               const float* const* cutoffs, const float* const* resonances, int numSamples,
                               float lowestCutoff) noexcept override;
    void setCutoff (float frequencyHz, bool force) noexcept override;
    void setResonance (float amount) noexcept override;

    /** The coefficients of the last settings, those a moving run ended on included. */
    const LadderCoefficients& getCoefficients() noexcept;

    /** One sample stage by stage: the form of processSample and of the moving-cutoff paths. */
    static float step (const LadderStage& c, const corvel::SoftSaturation& saturate, float x, float (&s)[4]) noexcept;

private:
    void updateStage() noexcept;
    const LadderStep& getBlockStep() noexcept;
    /** Leaves the settings as the last sample of a moving run asked for them, worked out by
        settle once something needs them: a moving run that follows needs none of them. */
    void settleOn (float cutoff, float resonance, float lowestCutoff) noexcept;
    void settle() noexcept
    {
        if (pendingSettings.pending)
            settleOnPending();
    }
    void settleOnPending() noexcept;
    bool sharesSettingsWith (const LadderFilter& other) const noexcept;

    const Kind kind;
    LadderCoefficients coefficients;
    LadderStage stage;
    LadderStep blockStep;
    bool blockStepStale = true;

    struct PendingSettings
    {
        float cutoff = 0.0f, resonance = 0.0f;
        bool pending = false;
    };

    PendingSettings pendingSettings;
    float state[4] {};
    LadderTrack track;
    /** Both channels' settings interleaved for the paired moving-cutoff path. */
    alignas (16) float pairedCutoffs[LadderTrack::capacity], pairedResonances[LadderTrack::capacity];
};

/** The low-pass ladder. */
class ShardexLowPassFilter : public LadderFilter
{
public:
    explicit ShardexLowPassFilter (bool squareOutputGain = true) : LadderFilter (Kind::lowPass, squareOutputGain) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexLowPassFilter)
};

/** The high-pass ladder: the low-pass ladder's stages taken as high-passes. */
class ShardexHiPassFilter : public LadderFilter
{
public:
    explicit ShardexHiPassFilter (bool squareOutputGain = true) : LadderFilter (Kind::highPass, squareOutputGain) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexHiPassFilter)
};

/**
    A state-variable band-pass on a saturated input. Resonance 0 to 1 maps to Q 0.4 to 25;
    the peak gain is Q. Coefficient changes wait for the next process call.
*/
class ShardexBandPassFilter : public corvel::CorvelFilter,
                              public corvel::FreqResControlledFilter
{
public:
    ShardexBandPassFilter();
    ~ShardexBandPassFilter() override = default;

    void prepare (int maximumBlockSize, float sampleRate) override;
    void reset() override;
    void process (float* samples, int numSamples) noexcept override;
    float processSample (float sample) noexcept override;
    bool processFollowing (float* samples, const float* cutoffs, const float* resonances, int numSamples,
                           float lowestCutoff) noexcept override;
    void setCutoff (float frequencyHz, bool force) noexcept override;
    void setResonance (float amount) noexcept override;

    float getCutoff() const noexcept { return cutoff; }
    float getQ() const noexcept { return Q; }
    /** The cutoff the filter core runs at, after the limit below the Nyquist frequency. */
    float getEffectiveCutoff() const noexcept { return filter.getCutoffFrequency(); }

    static constexpr float minimumQ = 0.4f;
    static constexpr float maximumQ = 25.0f;

private:
    void updateIfDirty() noexcept;

    float sampleRate = 0.0f;
    float cutoff = 1.0f;
    float Q = 1.0f;
    bool dirty = false;
    juce::dsp::StateVariableTPTFilter<float> filter;
    corvel::SoftSaturation saturate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexBandPassFilter)
};
