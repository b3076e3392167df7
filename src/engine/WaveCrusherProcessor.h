#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/ParameterSubscription.h"
#include "core/PluginProcessor.h"
#include "engine/DspTools.h"
#include "engine/Swapper.h"
#include "engine/WavetableLoader.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace qz
{
class ModulationMatrix;
}

/**
    The wave-crusher process block: its six parameters, the wavetable loader, one waveset
    engine per channel, and the block wrapper that aligns the dry signal, mixes dry and wet and
    fades the block on and off.

    The engines always delay by the longest waveset; the latency option only decides what the
    host is told ("always", "never", "only when wavecrush is active").

    Threads: construction, destruction, wavetable changes and saving the default option on the
    message thread; prepare while processing is stopped; process on the audio thread.
*/
class WaveCrusherProcessor : private juce::AudioProcessorValueTreeState::Listener
{
public:
    // Parameter IDs, as states, presets and the randomiser's exclusions spell them.
    static constexpr const char* latencyOptionId = "waveCrusherLatencyOption";
    static constexpr const char* activeId = "waveCrusherActive";
    static constexpr const char* morphId = "waveCrusherMorph";
    static constexpr const char* pulseWidthId = "waveCrusherPulseWidth";
    static constexpr const char* syncId = "waveCrusherSync";
    static constexpr const char* dryWetId = "waveCrusherDryWet";

    WaveCrusherProcessor (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix);
    ~WaveCrusherProcessor() override;

    enum LatencyOption { latencyAlways = 0, latencyNever = 1, latencyWhileActive = 2 };

    /** Sizes the work buffers and the dry delay for blocks of up to blockSize, prepares and
        resets both engines. */
    void prepare (double sampleRate, int blockSize);

    /** Runs the block on channels 0 and 1 of the buffer in place. latencyTerm is the block's
        latency as the block processing computed it (getLatencySamples at the block's start);
        the dry signal is delayed by it. Blocks longer than the prepared size are refused
        beyond that size. */
    void process (juce::AudioBuffer<float>& buffer, float latencyTerm) noexcept;

    /** Samples of latency to report for the current option and on/off state. */
    int getLatencySamples() const noexcept;

    /** The most getLatencySamples can report at the prepared rate, whatever the option and
        the switch: the longest waveset. */
    int getLargestLatencySamples() const noexcept;

    int getLatencyOption() const noexcept { return latencyOption.load(); }
    bool isModuleActive() const noexcept { return moduleActive.load(); }

    /** Whether a value of "waveCrusherActive" switches the block on: above 0.5 only. The
        block and its panel both ask this. */
    static bool isSwitchedOn (float switchValue) noexcept { return switchValue > 0.5f; }

    /** The block's parameters, each by what it is: what its panel binds its controls to.
        Pulse width is the panel's "width" knob. */
    struct Parameters
    {
        juce::RangedAudioParameter& active;
        qz::ExtendedParamWithID& latencyOption;
        qz::ExtendedParamWithIDModulatable &morph, &pulseWidth, &sync, &dryWet;

        /** The modulatable ones, in the order above: the block's destinations in the matrix. */
        auto modulatable() const noexcept { return std::array { &morph, &pulseWidth, &sync, &dryWet }; }
    };

    Parameters getParameters() const noexcept
    {
        return { *activeParam, *latencyOptionParam, *morphParam, *pulseWidthParam, *syncParam, *dryWetParam };
    }

    const juce::StringArray& getParameterIds() const noexcept { return subscription.getParameterIds(); }
    WavetableLoader& getLoader() noexcept { return loader; }
    Swapper& getSwapper (int channel) noexcept { return channel == 0 ? swapperLeft : swapperRight; }

    /** Stores the current latency option as the default for new instances. */
    void saveDefaultLatencyOption();

    /** Applies the default stored by saveDefaultLatencyOption, if any (option clamped to 0 ... 2;
        without "option" the current one). */
    void recallDefaultLatencyOption();

    /** Sets a parameter from a value of its real range and tells the host. */
    static void setParameterFromRealValue (qz::ExtendedParamWithID& accessor, float realValue);

    static constexpr const char* defaultLatencyKey = "defaultLatencyOptions";

    /** Gives both engines the current wavetable once it has loaded. The loader's notice calls
        it on the message thread; a caller without a message loop (the console tool) calls it
        itself after waiting for the load. */
    void handWavetableToEngines();

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The two parts of a block: running (on or fading) and off. dry holds the part's input,
        which the dry delay lines up. */
    void processRunning (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dry, int numChannels, int n) noexcept;
    void passWhileOff (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& dry, int numChannels, int n) noexcept;


    corvel::PluginProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    double sampleRate = 44100.0;
    int preparedBlockSize = 0;

    juce::AudioBuffer<float> mixBuffer, squeezeBuffer, syncBuffer, morphBuffer, dryCopy;
    // The block's running or off part and its dry part: views of the host buffer and of
    // dryCopy, pointed anew at every part (audio thread; they never own memory).
    juce::AudioBuffer<float> part, dryPart;

    std::unique_ptr<qz::ExtendedParamWithID> latencyOptionParam;
    std::atomic<int> latencyOption { latencyAlways };
    juce::RangedAudioParameter* activeParam = nullptr;
    std::atomic<bool> moduleActive { true };
    std::unique_ptr<qz::EnableRamp> enableRamp;
    bool controlsSkipped = false;  // audio thread: the block was off and settled, controls unread
    std::unique_ptr<qz::ExtendedParamWithIDModulatable> morphParam, pulseWidthParam, syncParam, dryWetParam;

    // Switched by the wavetable menu on the message thread while a host saves and restores.
    WavetableLoader loader { &processor.getStateLock() };
    Swapper swapperLeft, swapperRight;
    qz::DryDelayLine dryDelay;
    // Last: its notifications reach the members above.
    corvel::ParameterSubscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveCrusherProcessor)
};
