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

/** What the two 4-pole ladders share: coefficients, the four stage states, the saturator,
    and the set-up that renews the feedback normaliser whenever a coefficient changes. */
class LadderFilter : public corvel::CorvelFilter,
                     public corvel::FreqResControlledFilter
{
public:
    explicit LadderFilter (bool squareOutputGain);

    void prepare (int maximumBlockSize, float sampleRate) override;
    void reset() override;
    void setCutoff (float frequencyHz, bool force) noexcept override;
    void setResonance (float amount) noexcept override;

    const LadderCoefficients& getCoefficients() const noexcept { return coefficients; }

protected:
    /** Derives the gains of the feedback path from the coefficients. */
    virtual void updateNormaliser() noexcept = 0;

    LadderCoefficients coefficients;
    float normaliser = 1.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    corvel::SoftSaturation saturate;
};

/** A 4-pole low-pass ladder with zero-delay feedback, saturating two of its stages. */
class ShardexLowPassFilter : public LadderFilter
{
public:
    explicit ShardexLowPassFilter (bool squareOutputGain = true) : LadderFilter (squareOutputGain) {}

    void process (float* samples, int numSamples) noexcept override;
    float processSample (float sample) noexcept override;

private:
    float step (float x) noexcept;
    void updateNormaliser() noexcept override;

    float G4 = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexLowPassFilter)
};

/** A 4-pole high-pass ladder: the low-pass ladder's stages taken as high-passes. */
class ShardexHiPassFilter : public LadderFilter
{
public:
    explicit ShardexHiPassFilter (bool squareOutputGain = true);

    void process (float* samples, int numSamples) noexcept override;
    float processSample (float sample) noexcept override;

private:
    float step (float x) noexcept;
    void updateNormaliser() noexcept override;

    float H = 1.0f, H2 = 1.0f, H3 = 1.0f, H4 = 1.0f;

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
