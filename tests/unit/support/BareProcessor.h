#pragma once

#include "core/PluginProcessor.h"
#include "modulation/ModulationMatrix.h"

namespace shardex::test
{
/** The framework processor with nothing of the product, owning a modulation matrix: modules
    under test create their parameters in its tree and register with its matrix. Build it
    inside ScopedTestFolders: the framework writes its settings file. */
class BareProcessor : public corvel::PluginProcessor
{
public:
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getCopyrightYear() const override { return 2018; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void paramChanged (corvel::Param&) override {}

    juce::ValueTree matrixTree { qz::ModulationIds::matrix };
    qz::ModulationMatrix matrix { matrixTree, &getUndoManager() };
};
}
