#pragma once

#include "core/PluginProcessor.h"
#include "engine/DryWetProcessor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "modulation/ModulationMatrix.h"

/**
    The product's processor: builds every module and parameter, and runs the chain.
*/
class ShardexProcessor : public corvel::PluginProcessor
{
public:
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
    corvel::PluginEditor* createPluginEditor() override;
    void paramChanged (corvel::Param&) override {}

    ShardexLocalisedStringsManager& getLocalisation() noexcept { return *localisation; }
    qz::DryWetProcessor& getOutputStage() noexcept { return *outputStage; }
    qz::ModulationMatrix& getModulationMatrix() noexcept { return modulationMatrix; }
    juce::ValueTree& getModulationTree() noexcept { return modulationTree; }

private:
    void spreadMonoInput (juce::AudioBuffer<float>& buffer) const;

    juce::PluginHostType hostType;
    juce::AudioPlayHead::CurrentPositionInfo positionInfo;
    juce::ValueTree modulationTree { qz::ModulationIds::matrix };
    qz::ModulationMatrix modulationMatrix { modulationTree, &getUndoManager() };
    std::unique_ptr<ShardexLocalisedStringsManager> localisation;
    std::unique_ptr<qz::DryWetProcessor> outputStage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexProcessor)
};
