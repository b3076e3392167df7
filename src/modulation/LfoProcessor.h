#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/ParameterSubscription.h"
#include "modulation/LfoGenerators.h"
#include "modulation/ModulationSource.h"
#include "modulation/RateParameters.h"
#include "modulation/SourceGain.h"
#include "modulation/SourceOutputFilter.h"
#include "modulation/SyncSwitch.h"
#include "modulation/SyncedRate.h"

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

/**
    A low-frequency oscillator: five table shapes or a random sample-and-hold, at a free rate
    or a note value synced to the host, with a phase offset and a further offset of the right
    channel. Output 0..1 per channel, smoothed by a 1 kHz low-pass and scaled by its gain.

    Parameters "lfo<i>SyncOrFree", "FreeRate", "SyncedPeriod", "PhaseOffset", "PhaseRight",
    "Gain", "Waveform"; the modulatable ones are registered with the matrix as destinations.
    Parameter notifications may come from any thread and touch only atomics (and the sync
    switch's write-back).
*/
class LfoProcessor : public ModulationSource,
                     public RateParameters,
                     private juce::AudioProcessorValueTreeState::Listener
{
public:
    LfoProcessor (corvel::PluginProcessor& processor, ModulationMatrix& matrix, int index);
    ~LfoProcessor() override;

    /** IDs of the LFO's sync switch and waveform, as the randomiser's set-up spells them. */
    static juce::String syncOrFreeId (int index) { return idPrefix (index) + syncOrFreeSuffix; }
    static juce::String waveformId (int index) { return idPrefix (index) + "Waveform"; }

    bool hasModulatedParameters() override;
    void reset() override;
    void prepare (int blockSize, float sampleRate) override;
    void process (float* const* outputs, int startSample, int numSamples, int numChannels) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Shape codes: 0 sine, 1 square, 2 triangle, 3 rising ramp, 4 falling ramp, 5 random. */
    static constexpr int randomShape = 5;
    /** The shape a Waveform parameter value selects. */
    static int shapeForWaveformValue (float value) noexcept;

    int getShape() const noexcept { return waveform.load(); }

    /** The LFO's parameter IDs: SyncOrFree, FreeRate, SyncedPeriod, PhaseOffset, PhaseRight,
        Gain, Waveform (what a settings copy pairs by position). */
    const juce::StringArray& getParameterIDs() const noexcept { return subscription.getParameterIds(); }
    const SyncedRate& getRate (int channel) const noexcept { return rates[(size_t) channel]; }

    /** Whether a block may take the settled path (see process); on by default. Off, every block
        goes the general way: for tests that hold the two to the same output. */
    void setSettledPathAllowed (bool allowed) noexcept { settledPathAllowed = allowed; }

    std::unique_ptr<ExtendedParamWithIDModulatable> phaseOffset, phaseRight;
    juce::RangedAudioParameter* waveformParam = nullptr;
    std::unique_ptr<SourceGain> gain;

protected:
    void advanceUnheard (int numSamples) noexcept override;
    void resumeAfterSkipping() noexcept override;

private:
    static juce::String idPrefix (int index) { return "lfo" + juce::String (index); }

    struct LfoChannel
    {
        explicit LfoChannel (juce::int64 seed) : random (seed) {}

        LfoWaveTableSet tables;
        LfoRandomGenerator random;
        int shapeInUse = 0;
        float offsetFraction = 0.0f, wrappedOffset = 0.0f;  // the last offset and its wrap
        bool offsetWrapped = false;
    };

    void setOffset (LfoChannel&, float fraction) noexcept;
    /** True when a block whose offsets and rate hold these values all through would find
        nothing to set up: each channel's offset fraction, shape and free rate as they were,
        and both channels still in step from the last block. */
    bool canRenderSettled (float leftFraction, float rightFraction, float leftRate, float rightRate) const noexcept;
    void applyRate (LfoChannel&, float rate) noexcept;
    void lockToHost (int channel) noexcept;
    /** One channel's samples from startSample up to end, for blocks whose offsets or rate
        move, and for the random shape. */
    void renderSampleBySample (int channel, float* out, int startSample, int end, bool synced, bool offsetsVary,
                               bool rateConstant) noexcept;

    static constexpr int numChannels = 2;

    corvel::PluginProcessor& processor;
    juce::AudioProcessorValueTreeState& parameterTree;
    HostPosition positionInfo;
    std::atomic<int> waveform { 0 };
    std::array<LfoChannel, 2> channels;
    std::array<SyncedRate, 2> rates;
    juce::AudioBuffer<float> phaseOffsetValues, phaseRightValues, rateValues;
    std::array<SourceOutputFilter, 2> filters;
    std::unique_ptr<SyncSwitch> syncSwitch;
    /** The last block rendered the left channel alone and the right one followed its
        position; nothing has moved either since. Audio thread. */
    bool channelsInStep = false;
    bool settledPathAllowed = true;
    // Last: its notifications reach the members above.
    corvel::ParameterSubscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoProcessor)
};
}
