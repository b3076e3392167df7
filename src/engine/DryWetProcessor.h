#pragma once

#include "core/params/ConversionCache.h"
#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/ParameterSubscription.h"
#include "engine/DspTools.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

namespace qz
{
class ModulationMatrix;

/** Value texts of a switch: the off text below 0.5, the on text from 0.5. */
struct ToggleTextHelper
{
    juce::String offText, onText;

    juce::String toText (float value) const { return value < 0.5f ? offText : onText; }
    float fromText (const juce::String& text) const { return text == onText ? 1.0f : 0.0f; }
};

/** Value texts of a level in decibels: "-inf" at or below the minimum level. */
struct InfinityTextHelper
{
    float minimumLevel = -48.0f;

    juce::String toText (float value) const
    {
        if (value <= minimumLevel)
            return "-inf";

        if (std::abs (value) <= 1.0e-8f)
            return "0";

        return juce::String (value, 1);
    }

    /** Its own text for the lowest level reads back as that level. */
    float fromText (const juce::String& text) const
    {
        return text.trim().equalsIgnoreCase ("-inf") ? minimumLevel : text.getFloatValue();
    }
};

/**
    The safety limiter at the very end of the chain, one per channel. Signals below the
    threshold pass untouched while the gain is 1; a louder peak pulls the gain towards
    0.99 / peak within a few dozen samples, and once the signal stays below the threshold the
    gain creeps back to 1 one small step every holdLength samples.
*/
struct OutputLimiter
{
    float threshold = 4.0f;
    int holdCounter = 0;
    int holdLength = 4096;
    float release = 1.0f / 256.0f;
    float target = 1.0f;
    float step = 0.0f;
    float gain = 1.0f;
    float peak = 0.0f;
    float attack = 1.0f / 64.0f;
};

void processOutputLimiter (OutputLimiter& limiter, float* samples, int numSamples) noexcept;
/** The limiter's state machine sample by sample, without the shortcuts processOutputLimiter
    takes where it gives the same: the form every block must match. */
void processOutputLimiterSampleBySample (OutputLimiter& limiter, float* samples, int numSamples) noexcept;

/**
    The output stage: mixes the delayed dry signal back into the processed one with separate
    levels (decibels, modulatable) and on/off switches that fade over 256 samples, then runs
    every channel through its limiter.

    Creates its four parameters in the tree ("dry" and "wet" levels, then the two switches),
    registers the two levels with the modulation matrix and follows the switches from any
    thread through atomic flags.
*/
class DryWetProcessor : private juce::AudioProcessorValueTreeState::Listener
{
public:
    DryWetProcessor (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix,
                     const juce::String& dryId, const juce::String& wetId,
                     const juce::String& dryBypassId, const juce::String& wetBypassId,
                     const juce::String& namePrefix, const juce::String& destinationPrefix);
    ~DryWetProcessor() override;

    /** Sizes the level buffers for blocks of up to maximumBlockSize. Not while processing. */
    void prepare (int maximumBlockSize);

    /**
        Mixes the delayed dry signal into the processed one and limits the result. `dry` is
        scratch: it may be scaled in place. A block longer than the prepared size is worked through in pieces of
        the prepared size (reading the levels' modulation from the start of its buffer for
        each piece). Audio thread; allocates nothing.
    */
    void process (juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, int numSamples) noexcept;

    /** Whether a value of a dry or wet switch lets that signal through: from 0.5 up. The
        stage and its panel both ask this. */
    static bool isSwitchedOn (float switchValue) noexcept { return switchValue >= 0.5f; }

    bool isDryMuted() const noexcept { return dryMuted.load(); }
    bool isWetMuted() const noexcept { return wetMuted.load(); }

    /** The stage's parameters, each by what it is: what its panel binds its controls to. */
    struct Parameters
    {
        ExtendedParamWithIDModulatable &dryLevel, &wetLevel;
        juce::RangedAudioParameter &drySwitch, &wetSwitch;

        /** The modulatable ones, in the order above: the stage's destinations in the matrix. */
        auto modulatable() const noexcept { return std::array { &dryLevel, &wetLevel }; }
    };

    Parameters getParameters() const noexcept;

    OutputLimiter& getLimiter (int channel) noexcept { return limiters[(size_t) juce::jlimit (0, 1, channel)]; }

    static constexpr float minimumLevel = -48.0f;

    /** 10^(level / 20) above the minimum level, silence at or below it. */
    static float levelToGain (float decibels) noexcept;
    /** levelToGain for levels that move every sample: a cheaper power of ten, within a float
        rounding of it. */
    static float movingLevelToGain (float decibels) noexcept;
    /** movingLevelToGain of every level, in place: the same gains to the bit, two at a time. */
    static void movingLevelsToGains (float* levels, int numSamples) noexcept;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void processPiece (juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, int numSamples) noexcept;
    static bool readLevels (ExtendedParamWithIDModulatable& level, juce::AudioBuffer<float>& levels, int numSamples) noexcept;
    static float constantGain (ConversionCache& cache, float decibels) noexcept;
    static void mixAtConstantGains (float* wet, const float* dry, int numSamples, float wetGain, float dryGain) noexcept;
    static void mixAtMovingWetGains (float* wet, const float* dry, int numSamples, const float* wetGains, float dryGain) noexcept;
    /** The gains of moving levels, worked out in place of the levels: a row per channel, both
        the first where the two channels' levels match. */
    static std::array<const float*, 2> movingGains (juce::AudioBuffer<float>& levels, int numChannels, int numSamples) noexcept;
    void applyLevels (bool constant, std::array<ConversionCache, 2>& gains, juce::AudioBuffer<float>& levels,
                      juce::AudioBuffer<float>& signal, int numSamples) noexcept;
    void addDryToWet (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int numSamples) noexcept;
    void limit (juce::AudioBuffer<float>& wet, int numSamples) noexcept;

    juce::RangedAudioParameter* createLevelParameter (const juce::String& id, const juce::String& name);
    juce::RangedAudioParameter* createToggleParameter (const juce::String& id, const juce::String& name,
                                                       const juce::String& offText, const juce::String& onText);

    juce::AudioProcessorValueTreeState& parameters;
    std::atomic<bool> dryMuted { false }, wetMuted { false };

    GainRamp dryRamp, wetRamp;
    juce::AudioBuffer<float> dryLevels { 2, 0 }, wetLevels { 2, 0 };
    int preparedSize = 0;
    std::array<OutputLimiter, 2> limiters;
    std::array<ConversionCache, 2> dryGains, wetGains;  // constant levels' gains, per channel

    std::unique_ptr<ExtendedParamWithIDModulatable> dryLevel, wetLevel;
    juce::RangedAudioParameter *drySwitch = nullptr, *wetSwitch = nullptr;
    // Last: its notifications reach the members above.
    corvel::ParameterSubscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DryWetProcessor)
};
}
