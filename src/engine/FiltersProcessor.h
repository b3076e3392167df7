#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/ParameterSubscription.h"
#include "core/PluginProcessor.h"
#include "engine/SwitchableFilter.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace qz
{
class ModulationMatrix;
}

/**
    One stereo filter stage of the chain ("Input Filter" or "Output Filter"): low-pass,
    band-pass, high-pass or comb, with its four parameters (Active, Type, Freq, Res; Freq and
    Res are modulation destinations).

    Type changes crossfade over 256 samples; switching off fades to the dry signal over 256
    samples and then leaves the audio untouched. While Freq or Res is modulated or smoothing,
    the kernel follows them sample by sample; otherwise once per block.

    Parameter listeners may run on any thread and only store atomics; the audio thread picks
    the values up at the start of each block.
*/
class FiltersProcessor : public juce::AudioProcessorValueTreeState::Listener
{
public:
    enum Type
    {
        lowpass = 0,
        bandpass,
        hipass,
        comb,
        numTypes
    };

    static constexpr const char* inputFilterName = "Input Filter";
    static constexpr const char* outputFilterName = "Output Filter";

    /** A filter's parameter IDs, as states, presets and the randomiser spell them. */
    struct ParameterIds
    {
        juce::String active, type, freq, res;
    };

    /** The IDs of the filter of that name: the name without blanks, then "Active", "Type",
        "Freq" or "Res" ("InputFilterFreq"). */
    static ParameterIds parameterIdsFor (const juce::String& name);
    static ParameterIds inputFilterIds() { return parameterIdsFor (inputFilterName); }
    static ParameterIds outputFilterIds() { return parameterIdsFor (outputFilterName); }

    /** Creates the parameters of parameterIdsFor (name) in the processor's tree, their names
        starting with the given one, and registers Freq and Res with the matrix. */
    FiltersProcessor (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix, const juce::String& name);
    ~FiltersProcessor() override;

    /** Before playback; sizes the work buffers and resets the filters. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Filters the first numSamples samples of the first two channels in place. Audio thread;
        allocates nothing and takes no lock. Does nothing before prepare. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept { process (buffer, buffer.getNumSamples()); }

    /** Clears the running state of both channels' kernels (after a position jump). */
    void reset() noexcept;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The filter's parameters, each by what it is: what its panel binds its controls to. */
    struct Parameters
    {
        juce::RangedAudioParameter &active, &type;
        qz::ExtendedParamWithIDModulatable &frequency, &resonance;

        /** The modulatable ones, in the order above: the filter's destinations in the matrix. */
        auto modulatable() const noexcept { return std::array { &frequency, &resonance }; }
    };

    Parameters getParameters() const noexcept { return { *activeParameter, *typeParameter, *frequency, *resonance }; }

    corvel::SwitchableFilter& getChannelFilter (int channel) noexcept { return channelFilters[(size_t) channel]; }
    const juce::StringArray& getWatchedIDs() const noexcept { return subscription.getParameterIds(); }
    int getPendingType() const noexcept { return pendingType.load(); }
    bool isEnabled() const noexcept { return enabled.load(); }

    /** Whether a value of the Active parameter switches the filter on: above 0.5 only. The
        filter and its panel both ask this. */
    static bool isSwitchedOn (float switchValue) noexcept { return switchValue > 0.5f; }

    /** Type names for the values 0 to 3; higher values act as the last. */
    static const juce::StringArray& getTypeNames();

    static constexpr float lowestCutoff = 2.0f;

private:
    void processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

    juce::AudioProcessorValueTreeState& parameters;
    juce::AudioBuffer<float> frequencyBlock, resonanceBlock;
    int preparedBlockSize = 0;

    juce::RangedAudioParameter* typeParameter = nullptr;
    std::atomic<int> pendingType { 0 };
    std::unique_ptr<qz::ExtendedParamWithIDModulatable> frequency;
    std::unique_ptr<qz::ExtendedParamWithIDModulatable> resonance;
    juce::RangedAudioParameter* activeParameter = nullptr;
    std::atomic<bool> enabled { true };

    std::array<corvel::SwitchableFilter, 2> channelFilters;
    std::array<std::array<corvel::FreqResControlledFilter*, 2>, numTypes> kernelTable {};
    // Last: its notifications reach the members above.
    corvel::ParameterSubscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiltersProcessor)
};
