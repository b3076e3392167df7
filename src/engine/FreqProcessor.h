#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/NormalisedValueReader.h"
#include "engine/DspTools.h"
#include "engine/HarmonicOscillator.h"
#include "engine/HilbertTransformer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace corvel { class PluginProcessor; }
namespace qz { class ModulationMatrix; }

/**
    The frequency-processor block: a stereo single-sideband frequency shifter or a ring
    modulator, whose carrier is a four-partial HarmonicOscillator per channel. The right
    channel's carrier may run up to 20 Hz above the left one. The block applies its own dry/wet
    and its own 256-sample on/off fade, and adds no latency.

    Parameters are created in the processor's tree at construction; the modulatable ones are
    registered with the matrix and read once per block, already smoothed and modulated.
    prepare runs while audio is stopped; process on the audio thread, where it never allocates
    or locks.
*/
class FreqProcessor
{
public:
    /** The on/off switch's ID, as states, presets and the randomiser's exclusions spell it. */
    static constexpr const char* activeId = "freqProcessorActive";
    static constexpr int latencySamples = 0;
    static constexpr int numHarmonics = HarmonicOscillator::numPartials;

    FreqProcessor (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix);
    ~FreqProcessor();

    /** Sizes the work buffers for blocks of up to maximumBlockSize samples (they never shrink)
        and gives the oscillators and filters the rate. Only the first two channels are
        processed. Oscillator phases and the fade carry over; the filter states are cleared. */
    void prepare (double sampleRate, int numChannels, int maximumBlockSize);

    /** Processes the first numSamples samples of the buffer in place. At most the prepared
        block size is processed: the caller feeds longer host blocks in pieces, and anything
        beyond that size (or any block before prepare) is left untouched. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Whether a value of "freqProcessorActive" switches the block on: from 0.5 up. The block
        and its panel both ask this. */
    static bool isSwitchedOn (float switchValue) noexcept { return switchValue >= 0.5f; }

    /** Whether a normalised value of "freqProcessorMode" selects the frequency shifter (at
        most 0.5) rather than the ring modulator. The block and its panel both ask this. */
    static bool isShiftMode (float normalisedMode) noexcept { return normalisedMode <= 0.5f; }

    /** On while "freqProcessorActive" switches it on. */
    bool isActive() const noexcept { return isSwitchedOn (activeParameter->getValue()); }

    //==============================================================================
    /** The block's parameters, each by what it is: what its panel binds its controls to. */
    struct Parameters
    {
        juce::RangedAudioParameter &active, &mode;
        qz::ExtendedParamWithIDModulatable &ringFrequency, &shiftFrequency, &channelOffset;
        std::array<std::reference_wrapper<qz::ExtendedParamWithIDModulatable>, numHarmonics> harmonics;
        qz::ExtendedParamWithIDModulatable &inharmonicity, &dryWet;

        /** The modulatable ones, in the order above: the block's destinations in the matrix. */
        auto modulatable() const noexcept
        {
            static_assert (numHarmonics == 4);
            return std::array { &ringFrequency, &shiftFrequency, &channelOffset, &harmonics[0].get(), &harmonics[1].get(),
                                &harmonics[2].get(), &harmonics[3].get(), &inharmonicity, &dryWet };
        }
    };

    Parameters getParameters() const noexcept;

    /** Parameter IDs in creation order. */
    const juce::StringArray& getParameterIDs() const noexcept { return parameterIDs; }

    /** Maps a normalised inharmonicity (0 to 1) onto the oscillator's -1 to 1, squared so the
        middle of the control is finer. */
    static float inharmonicityFromNormalised (float normalised) noexcept;

    int getPreparedBlockSize() const noexcept { return capacity; }

private:
    using Buffer = juce::AudioBuffer<float>;

    std::unique_ptr<qz::ExtendedParamWithIDModulatable> addDestination (juce::RangedAudioParameter* parameter,
                                                                       const juce::String& suffix);

    void renderCarriers (bool shiftMode, int numSamples) noexcept;
    /** Ring modulation needs no quadrature: the input is only kept, so that the shifter's
        filters start from it when the mode changes. */
    void keepInputForShifter (const juce::AudioBuffer<float>& buffer, int numChannelsToMix, int numSamples) noexcept;
    /** Runs the shifter's filters over the input kept while ring modulating, from cleared
        states: they take up nearly where running all along would have left them. */
    void warmUpShifterFilters (int numChannelsToMix) noexcept;
    void combine (juce::AudioBuffer<float>& buffer, bool shiftMode, int numChannelsToMix, int numSamples) noexcept;
    void mixDryWet (juce::AudioBuffer<float>& buffer, int numChannelsToMix, int numSamples) noexcept;
    void applyEnableFade (juce::AudioBuffer<float>& buffer, int numChannelsToMix, int numSamples) noexcept;

    juce::AudioProcessorValueTreeState& parameters;
    qz::ModulationMatrix& matrix;

    // Index 0 left, 1 right.
    std::array<std::unique_ptr<HarmonicOscillator>, 2> ringOscillators, sineOscillators, cosineOscillators;
    // Each mode's carriers per channel, [channel][0] the lead, [channel][1] its partner or none:
    // set as the oscillators are made.
    using Carriers = std::array<std::array<HarmonicOscillator*, 2>, 2>;
    Carriers shiftCarriers {}, ringCarriers {};
    std::array<HilbertTransformer, 2> hilbertTransformers;

    Buffer inPhaseBlock, quadratureBlock;
    // The last input while ring modulating (a ring per channel, about 100 ms), and whether the
    // shifter's filters have missed blocks since they last ran.
    Buffer shifterHistory;
    int historyWritePosition = 0;
    bool shifterFiltersBehind = false;
    float sampleRate = 0.0f;
    int numChannels = 0;
    int capacity = 0;

    // Per-sample parameter values and carriers, 2 channels of the prepared block size.
    Buffer dryWetBlock, frequencyBlock, offsetBlock;
    std::array<Buffer, numHarmonics> harmonicBlocks;
    Buffer inharmonicityBlock, sineOutput, cosineOutput, dryBlock;
    // The carriers each channel is combined with, set by renderCarriers: the channel's own
    // outputs, or the left ones where the right carriers follow the left (audio thread).
    std::array<const float*, 2> sineCarriers {}, cosineCarriers {};

    juce::StringArray parameterIDs;
    juce::RangedAudioParameter* activeParameter = nullptr;
    qz::EnableRamp enableRamp;
    juce::RangedAudioParameter* modeParameter = nullptr;
    // The switch and the mode as getValue gives them, read every block: audio thread.
    qz::NormalisedValueReader activeReader, modeReader;

    std::unique_ptr<qz::ExtendedParamWithIDModulatable> ringFrequency, shiftFrequency, channelOffset;
    std::array<std::unique_ptr<qz::ExtendedParamWithIDModulatable>, numHarmonics> harmonics;
    std::unique_ptr<qz::ExtendedParamWithIDModulatable> inharmonicity, dryWet;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreqProcessor)
};
