#pragma once

#include "core/LatencyReporter.h"
#include "core/PluginProcessor.h"
#include "core/params/NormalisedValueReader.h"
#include "core/presets/PresetFileManager.h"
#include "core/state/StringArrayStateManager.h"
#include "engine/DryWetProcessor.h"
#include "engine/BitCrusherProcessor.h"
#include "engine/DspTools.h"
#include "engine/FiltersProcessor.h"
#include "engine/FreqProcessor.h"
#include "engine/ProcessOrder.h"
#include "engine/RandomiserConfiguration.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "engine/WaveCrusherProcessor.h"
#include "modulation/EnvProcessor.h"
#include "modulation/LfoProcessor.h"
#include "modulation/MacroProcessor.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/StepSequencerProcessor.h"

/**
    The product's processor: builds every module, modulation source and parameter, and runs
    the chain: modulation, input filter, the process blocks in the stored order, output
    filter, output stage and limiter, with the dry signal delayed by the chain's latency.

    Host blocks longer than the prepared size are processed in pieces of at most that size,
    so nothing on the audio thread ever grows.

    It makes no editor: the plug-in (plugin/ShardexPlugin) adds it, above the interface, so
    the processing needs nothing of the interface.
*/
class ShardexProcessor : public corvel::PluginProcessor
{
public:
    // IDs of the parameters the processor creates itself (the output stage's and the
    // envelope's legacy switch), as states, presets and the randomiser spell them.
    static constexpr const char* dryId = "dry";
    static constexpr const char* wetId = "wet";
    static constexpr const char* dryBypassId = "bypassDrySignal";
    static constexpr const char* wetBypassId = "bypassWetSignal";
    static constexpr const char* legacyEnvModeId = "LegacyEnvMode";

    static constexpr int numLfos = 3;

    ShardexProcessor();
    ~ShardexProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return 0.0; }

    void processAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using corvel::PluginProcessor::processBlockBypassed;

    int getCopyrightYear() const override { return 2018; }
    juce::String getVersionText() const override;
    void paramChanged (corvel::Param&) override {}
    void initParams() override;

    /** Clears what must not survive a jump of the host position: filters, sources, dry delay. */
    void resetDspState();

    /** The chain's latency in samples, before rounding. */
    float computeTotalLatency() const noexcept;

    /** The most computeTotalLatency can give at the prepared rate, whatever the options. */
    float computeLargestLatency() const noexcept;

    ShardexLocalisedStringsManager& getLocalisation() noexcept { return *localisation; }
    qz::DryWetProcessor& getOutputStage() noexcept { return *outputStage; }
    qz::ModulationMatrix& getModulationMatrix() noexcept { return modulationMatrix; }
    juce::ValueTree& getModulationTree() noexcept { return modulationTree; }
    qz::ProcessOrder& getProcessOrder() noexcept { return processOrder; }
    juce::StringArray& getMacroNames() noexcept { return currentMacroNames; }
    corvel::StringArrayStateManager& getMacroNamesState() noexcept { return macroNamesState; }
    juce::RangedAudioParameter* getLegacyEnvModeParameter() const noexcept { return legacyEnvModeParameter; }
    /** The on/off switch of every block. */
    static const juce::StringArray& getEnableParameterIds() { return RandomiserExclusionRule::enableParameterIds(); }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }
    const juce::Array<qz::ModulationSource*>& getAllSources() const noexcept { return allSources; }
    qz::LfoProcessor& getLfo (int index) noexcept { return *lfos[index]; }
    qz::StepSequencerProcessor& getStepSequencer (int index) noexcept { return *stepSequencers[index]; }
    qz::EnvProcessor& getEnvelopeFollower() noexcept { return *envelopeFollowers[0]; }
    qz::MacroProcessor& getMacro (int index) noexcept { return *macros[index]; }
    FreqProcessor& getFreqProcessor() noexcept { return *freqProcessor; }
    BitCrusherProcessor& getBitCrusher() noexcept { return *bitCrusher; }
    WaveCrusherProcessor& getWaveCrusher() noexcept { return *waveCrusher; }

    /** The factory wavetables ("waves" in the FACTORY presets root), created when missing. */
    static juce::File getWavesFolder (const corvel::PresetRoots* presets);
    /** Where wavetables rebuilt from preset data go (".restoredWaves" in the USER root). */
    static juce::File getRestoredWavesFolder (const corvel::PresetRoots* presets);
    FiltersProcessor& getInputFilter() noexcept { return *inputFilter; }
    FiltersProcessor& getOutputFilter() noexcept { return *outputFilter; }

private:
    void spreadMonoInput (juce::AudioBuffer<float>& buffer, int numSamples) const;
    enum class LatencyCaller { preparation, processing };
    /** Reports the total rounded to whole samples, ties to even; returns what it reported. */
    int reportLatency (float totalLatency, LatencyCaller caller);
    void setDestinationLatencies (const qz::ProcessOrder::Snapshot& order);
    /** computeTotalLatency for a wave-crusher latency already read (the block reads it once). */
    float totalLatencyWith (float waveCrusherSamples) const noexcept;
    void followPlayHead (int hostBlockSize);
    void processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi, int numSamples,
                       const qz::ProcessOrder::Snapshot& order);
    void runProcessBlock (int id, juce::AudioBuffer<float>& chunk, int numSamples);
    void addSource (qz::ModulationSource* source);

    template <typename Parameters>
    static void setLatency (const Parameters& destinations, int latency)
    {
        for (auto* destination : destinations)
            destination->latency = latency;
    }

    template <typename Parameters>
    static void setMaxLatency (const Parameters& destinations, int latency)
    {
        for (auto* destination : destinations)
            destination->maxLatency = latency;
    }

    juce::PluginHostType hostType;
    juce::AudioPlayHead::PositionInfo positionInfo;
    // What the play head reported for the host block being processed (empty without one).
    juce::Optional<juce::AudioPlayHead::PositionInfo> blockPosition;
    juce::int64 previousPlayPosition = 0, lastPlayPosition = 0;
    qz::ProcessOrder processOrder;
    juce::ValueTree modulationTree { qz::ModulationIds::matrix };
    qz::ModulationMatrix modulationMatrix { modulationTree, &getUndoManager() };
    juce::OwnedArray<qz::LfoProcessor> lfos;
    juce::OwnedArray<qz::StepSequencerProcessor> stepSequencers;
    juce::OwnedArray<qz::EnvProcessor> envelopeFollowers;
    juce::OwnedArray<qz::MacroProcessor> macros;
    juce::Array<qz::ModulationSource*> allSources;
    std::unique_ptr<ShardexLocalisedStringsManager> localisation;
    int numChannels = 0;
    int dryBufferCapacity = 0;
    int preparedBlockSize = 0;
    float waveCrusherLatency = 0.0f;  // the wave-crusher's term for the current host block
    // What the destinations' latencies were last set from (audio thread): nothing else sets
    // them, so a block with the same order and latencies leaves them as they are.
    qz::ProcessOrder::Snapshot latenciesOrder;
    float latenciesWaveCrusher = 0.0f, latenciesBitCrusher = 0.0f;
    bool destinationLatenciesSet = false;
    juce::AudioBuffer<float> dryBuffer;
    std::unique_ptr<FiltersProcessor> inputFilter, outputFilter;
    std::unique_ptr<BitCrusherProcessor> bitCrusher;
    std::unique_ptr<WaveCrusherProcessor> waveCrusher;
    std::unique_ptr<FreqProcessor> freqProcessor;
    juce::StringArray currentMacroNames { "macro 1", "macro 2", "macro 3" };
    // One name per macro: a loaded list never holds more.
    corvel::StringArrayStateManager macroNamesState { "macroNames", "StringArray", currentMacroNames, currentMacroNames.size() };
    qz::DryDelayLine dryDelay;
    std::unique_ptr<qz::DryWetProcessor> outputStage;
    juce::RangedAudioParameter* legacyEnvModeParameter = nullptr;
    qz::NormalisedValueReader legacyEnvModeReader;  // read every block, audio thread
    std::unique_ptr<RandomiserExclusionRule> randomiserExclusions;
    corvel::LatencyReporter latencyReporter { *this, getTick() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexProcessor)
};
