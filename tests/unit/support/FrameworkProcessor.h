#pragma once

#include "core/PluginProcessor.h"
#include "core/params/TreeParameter.h"

namespace shardex::test
{
/** The framework's processor with the parameters of the product's output stage, as the product
    makes them ("dry" and "wet" in decibels, -48 to 18, -6 by default; their switches
    "bypassDrySignal" and "bypassWetSignal", 0 to 1, on by default), and the hidden state-change
    parameter: for the core's tests of presets, states, parameters and MIDI, which load, save and
    move parameters but need nothing of the engine. Make it with corvel::createPluginInstance
    inside ScopedTestFolders: the framework writes its settings file and lays out the preset
    folders. */
class FrameworkProcessor : public corvel::PluginProcessor
{
public:
    FrameworkProcessor()
    {
        for (auto* id : { "dry", "wet" })
            parameters.createAndAddParameter (std::make_unique<corvel::TreeParameter> (
                juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (-48.0f, 18.0f), -6.0f));

        for (auto* id : { "bypassDrySignal", "bypassWetSignal" })
            parameters.createAndAddParameter (std::make_unique<corvel::TreeParameter> (
                juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f));

        createAndAddInternalParam (1);
    }

    ~FrameworkProcessor() override { beginDestruction(); }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getCopyrightYear() const override { return 2018; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void paramChanged (corvel::Param&) override {}
};
}
