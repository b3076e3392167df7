#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/NormalisedValueReader.h"
#include "engine/DspTools.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace corvel
{
class PluginProcessor;
}

namespace qz
{
class ModulationMatrix;
}

/**
    Drive into a soft clipper, blended with the clean signal by the same amount, for one
    channel. The three gains (into the clipper, clean, clipped) fade linearly over 256 samples
    whenever the drive changes.
*/
struct DriveStage
{
    /** The clipper: odd apart from its two input gains, |clip (v)| < 1 for every v. */
    static float clip (float v) noexcept;

    /** Applies the stage with one drive value for the whole block. */
    void processConstant (float* samples, int numSamples, float driveValue) noexcept;

    /** Applies the stage with a drive value per sample. */
    void processVarying (float* samples, const float* driveValues, int numSamples) noexcept;

    /** Makes sure the scratch holds blocks of blockSize. Not on the audio thread. */
    void prepare (int blockSize);

    qz::GainRamp driveRamp, dryRamp, wetRamp;
    juce::AudioBuffer<float> scratch { 1, 256 };
    int scratchCapacity = 256;
    float drive = 0.0f;
    float dryGain = 1.0f;
    float driveGain = 1.0f;

private:
    friend class BitCrusherProcessor;

    void setDrive (float p) noexcept;
    /** processVarying's work, inline in the block's drive stage. */
    void runVarying (float* samples, const float* driveValues, int numSamples) noexcept;
};

/**
    The bit-crusher process block: drive, bit-depth reduction (crush) and sample-rate
    reduction (downsample by sample-and-hold), then a dry/wet blend with its aligned input and
    the on/off fade. Adds no latency.

    Creates "bitCrusherActive", "bitCrusherDrive", "bitCrusherCrush", "bitCrusherDownsamp" and
    "bitCrusherDryWet" in the processor's tree, in that order, and registers the four
    continuous ones with the modulation matrix. Keeps state for two channels.
*/
class BitCrusherProcessor
{
public:
    // Parameter IDs, as states, presets and the randomiser's exclusions spell them.
    static constexpr const char* activeId = "bitCrusherActive";
    static constexpr const char* driveId = "bitCrusherDrive";
    static constexpr const char* crushId = "bitCrusherCrush";
    static constexpr const char* downsampleId = "bitCrusherDownsamp";
    static constexpr const char* dryWetId = "bitCrusherDryWet";

    BitCrusherProcessor (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix);
    ~BitCrusherProcessor();

    /** Sizes every buffer for blocks of up to blockSize and resets the sample-and-hold.
        Ramps and the crush and hold settings carry on. Not while a block is processed. */
    void prepare (double sampleRate, int numChannels, int blockSize);

    /**
        Runs the whole block: dry copy, the three stages, dry/wet and on/off blends. Off, from
        the sample where the fade-out ends, the stages stand still and the samples pass as
        they are. A block longer than the prepared size is worked through in pieces of the
        prepared size.
        Audio thread; allocates nothing and takes no lock.
    */
    void processBlock (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Samples the block lags its input by: none. */
    float getLatency() const noexcept { return 0.0f; }

    /** Half the number of levels for a crush amount (0 to 1, held there) that moves sample by
        sample: 2^(24 - 22.999 amount^(1/4)) / 2, as the library's power and exp2 give it. */
    static float movingQuantiser (float crushAmount) noexcept;

    /** Whether a value of "bitCrusherActive" switches the block on: from 0.5 up. The block
        and its panel both ask this. */
    static bool isSwitchedOn (float switchValue) noexcept { return switchValue >= 0.5f; }

    /** On while "bitCrusherActive" switches it on. */
    bool isActive() const noexcept;

    /** The block's parameters, each by what it is: what its panel binds its controls to. */
    struct Parameters
    {
        juce::RangedAudioParameter& active;
        qz::ExtendedParamWithIDModulatable &drive, &crush, &downsample, &dryWet;

        /** The modulatable ones, in the order above: the block's destinations in the matrix. */
        auto modulatable() const noexcept { return std::array { &drive, &crush, &downsample, &dryWet }; }
    };

    Parameters getParameters() const noexcept { return { *activeParameter, *drive, *crush, *downsample, *dryWet }; }

    const qz::EnableRamp& getEnableRamp() const noexcept { return enableRamp; }

private:
    struct CrushState
    {
        float bits = 24.0f;
        float quantiser = 8388608.0f;
    };

    struct HoldState
    {
        float counter = 1.0f;
        float held = 0.0f;
    };

    void processPiece (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void processDrive (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept;
    void processCrush (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept;
    void processDownsample (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept;
    void blendDryWet (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept;

    std::unique_ptr<qz::ExtendedParamWithIDModulatable> makeModulatable (qz::ModulationMatrix& matrix, const juce::String& id,
                                                                         const juce::String& name, int decimals,
                                                                         float defaultValue, const juce::String& destinationName);

    juce::AudioProcessorValueTreeState& parameters;

    float sampleRate = 44100.0f;
    int numChannels = 2;
    int preparedSize = 0;

    juce::AudioBuffer<float> mixBuffer { 2, 0 }, driveBuffer { 2, 0 }, controlBuffer { 2, 0 }, quantiserBuffer { 2, 0 },
                              dryCopy { 2, 0 };

    juce::RangedAudioParameter* activeParameter = nullptr;
    qz::NormalisedValueReader activeReader;  // the switch as getValue gives it, read every block: audio thread
    qz::EnableRamp enableRamp;
    std::unique_ptr<qz::ExtendedParamWithIDModulatable> drive, crush, downsample, dryWet;

    std::array<DriveStage, 2> driveStages;
    std::array<CrushState, 2> crushStates;
    std::array<HoldState, 2> holdStates;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitCrusherProcessor)
};
