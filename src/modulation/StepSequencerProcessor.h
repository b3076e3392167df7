#pragma once

#include "core/params/ConversionCache.h"
#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/ParameterSubscription.h"
#include "modulation/ModulationSource.h"
#include "modulation/RateParameters.h"
#include "modulation/SourceGain.h"
#include "modulation/SourceOutputFilter.h"
#include "modulation/SyncSwitch.h"
#include "modulation/SyncedRate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>

namespace corvel
{
class PluginProcessor;
}

namespace qz
{
class ModulationMatrix;

/**
    A pattern of up to 16 steps, each a level 0..1 and an on/off switch, played at a free rate
    or a note value per step synced to the host, in one of six directions. Mono plays the L
    pattern on both channels, stereo plays L left and R right. A step that is off holds the
    step before it. Output smoothed by a 1 kHz low-pass and scaled by its gain.

    Parameters "stepSequencer<i>SyncOrFree", "FreeRate", "SyncedPeriod", "StereoMode",
    "Gain", "NumSteps", "Direction", "StepGain<j>L/R", "StepActive<j>L/R"; FreeRate,
    SyncedPeriod, Gain and the left step levels are matrix destinations.

    Step levels and switches are written by parameter notifications on any thread and read by
    the audio thread: they are atomics. Reseeding the right channel's random generator is
    asked for by the notification and done by the audio thread.
*/
class StepSequencerProcessor : public ModulationSource,
                               public RateParameters,
                               private juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int maxSteps = 16;
    enum Direction { forward, reverse, pingPong1, pingPong2, randomOrder, randomWalk };

    StepSequencerProcessor (corvel::PluginProcessor& processor, ModulationMatrix& matrix, int index);
    ~StepSequencerProcessor() override;

    bool hasModulatedParameters() override;
    void reset() override {}
    void prepare (int blockSize, float sampleRate) override;
    void process (float* const* outputs, int startSample, int numSamples, int numChannels) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The step last chosen by the direction (0-based), for the panels. */
    int getCurrentStep (int channel) const noexcept { return channels[(size_t) channel].currentStep.load(); }
    int getNumSteps (int channel) const noexcept { return channels[(size_t) channel].numSteps.load(); }
    float getStepLevel (int channel, int step) const noexcept { return channels[(size_t) channel].steps[(size_t) step].level.load(); }
    bool isStepActive (int channel, int step) const noexcept { return channels[(size_t) channel].steps[(size_t) step].active.load(); }
    const SyncedRate& getRate (int channel) const noexcept { return rates[(size_t) channel]; }

    /** Whether a block may take the settled path (see process) and trust the engine's word that
        no step level is modulated; on by default. Off, every block goes the general way: for
        tests that hold the two to the same output. */
    void setSettledPathAllowed (bool allowed) noexcept { settledPathAllowed = allowed; }

    /** The sequencer's parameter IDs: SyncOrFree, FreeRate, SyncedPeriod, StereoMode, Gain,
        NumSteps, Direction, the step gains, then the step switches, each step by step and
        left then right within a step. */
    const juce::StringArray& getParameterIDs() const noexcept { return subscription.getParameterIds(); }

    juce::RangedAudioParameter* stereoMode = nullptr;
    std::unique_ptr<ExtendedParamWithID> numStepsParam;
    juce::RangedAudioParameter* directionParam = nullptr;
    std::array<std::unique_ptr<ExtendedParamWithIDModulatable>, maxSteps> stepGainsL;
    std::array<juce::RangedAudioParameter*, maxSteps> stepGainParamsL {}, stepGainParamsR {};
    std::array<juce::RangedAudioParameter*, maxSteps> stepActiveParamsL {}, stepActiveParamsR {};
    std::unique_ptr<SourceGain> gain;

protected:
    void advanceUnheard (int numSamples) noexcept override;
    void resumeAfterSkipping() noexcept override;

private:
    struct SequencerStep
    {
        std::atomic<float> level { 0.0f };
        std::atomic<bool> active { true };
    };

    struct StepChannel
    {
        explicit StepChannel (juce::int64 seed) : random (seed) {}

        void updateCycle() noexcept;
        void updateIncrement() noexcept;
        /** Takes a rate in hertz and the increment it gives. */
        void setRate (float hz) noexcept;
        /** True when this channel would play the same samples as the other from here on, given
            the same pattern (same position, rate, direction and random state). */
        bool runsInStepWith (const StepChannel& other) const noexcept;
        /** True when both channels hold the same step levels (bit for bit) and switches. */
        bool hasPatternOf (const StepChannel& other) const noexcept;
        /** Takes the other channel's position and random state, as if it had played what the
            other did. */
        void followStateOf (const StepChannel& other) noexcept;
        /** How many of the next samples (at most limit) surely leave the position in the cycle
            where it is, as a run at the current increment; 0 near a move. */
        int samplesBeforeMove (int limit) const noexcept;

        float sampleRate = 0.0f;
        int minSteps = 1;
        int maxSteps = StepSequencerProcessor::maxSteps;
        std::atomic<int> numSteps { StepSequencerProcessor::maxSteps };
        int cycleLength = StepSequencerProcessor::maxSteps;
        std::array<SequencerStep, StepSequencerProcessor::maxSteps> steps;
        float rateHz = 0.0f;
        double phase = 0.0;
        double increment = 0.0;
        std::atomic<int> currentStep { 0 };
        int outputStep = 0;
        int direction = forward;
        int lastPosition = 0;
        juce::Random random;
    };

    /** What the audio thread should do to the right channel's random generator. */
    enum class SeedRequest { none, copyLeft, useRequested };

    void getStepIndex (StepChannel& channel, bool force) noexcept;
    /** A channel's samples from startSample up to end at a steady rate, no step modulated. */
    void renderSteps (StepChannel& channel, float* out, int startSample, int end) noexcept;
    /** The same sample by sample, following a moving rate and modulated step levels. */
    void renderModulatedSteps (int channel, float* out, int startSample, int end, bool synced, bool rateConstant) noexcept;
    inline void updateRate (int channel, bool synced, float value) noexcept;
    /** Returns true when it changed the right channel's generator. */
    bool applySeedRequest() noexcept;
    /** True when the two channels, in step since the last block, would find nothing to set up
        at these free rates: the rates and the direction as they were. */
    bool canRenderSettled (int newDirection, float leftRate, float rightRate) const noexcept;
    bool anyStepLevelModulated() const noexcept;
    /** Which step, side and kind a step parameter's ID names. */
    struct StepParameter
    {
        int step = 0;
        bool isLevel = false, left = false;
    };

    struct IdHash
    {
        size_t operator() (const juce::String& id) const noexcept { return (size_t) id.hashCode64(); }
    };

    /** A level (0..1) or on/off (from 0.5) notification of a step, in either pattern. Called on
        whatever thread changes the parameter, the audio thread for host automation: no
        allocation. */
    void setStep (const StepParameter& target, float value) noexcept;
    bool isStereo() const noexcept { return stereoMode != nullptr && stereoMode->getValue() >= 0.5f; }

    static constexpr int numChannels = 2;

    corvel::PluginProcessor& processor;
    juce::AudioProcessorValueTreeState& parameterTree;
    HostPosition positionInfo;
    /** The step parameters by ID, made at construction: a notification only looks its ID up. */
    std::unordered_map<juce::String, StepParameter, IdHash> stepParameters;
    std::atomic<int> direction { forward };
    std::array<SyncedRate, 2> rates;
    std::array<StepChannel, 2> channels;
    juce::AudioBuffer<float> rateValues;
    std::array<SourceOutputFilter, 2> filters;
    std::unique_ptr<SyncSwitch> syncSwitch;
    ConversionCache numStepsOfValue;  // the NumSteps value (0..1) to its whole number of steps

    std::atomic<SeedRequest> seedRequest { SeedRequest::none };
    std::atomic<juce::int64> requestedSeed { 0 };

    /** Counts the writes of step levels and switches (after each write, from any thread), so
        the audio thread compares the two channels' patterns again only after one. */
    std::atomic<juce::uint32> patternWrites { 0 };
    juce::uint32 comparedPatternWrites = 0;
    bool patternsCompared = false, patternsMatch = false;
    /** The last block played the left channel alone and the right one took its state; nothing
        has moved either since. Audio thread. */
    bool channelsInStep = false;
    bool settledPathAllowed = true;

    /** True when both channels hold the same pattern. Audio thread. */
    bool channelsHaveOnePattern() noexcept;

    // Last: its notifications reach the members above.
    corvel::ParameterSubscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSequencerProcessor)
};
}
