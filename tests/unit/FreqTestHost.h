#pragma once

#include "core/PluginProcessor.h"
#include "engine/FreqProcessor.h"
#include "modulation/ModulationMatrix.h"

namespace shardex::test
{
/** The smallest framework processor that owns a modulation matrix and a frequency processor,
    for tests and benchmarks of the block on its own. Construct it inside ScopedTestFolders (or
    with the settings folders redirected): the framework writes its settings file. */
class FreqTestHost : public corvel::PluginProcessor
{
public:
    FreqTestHost() : matrix (matrixTree, &getUndoManager()), freq (*this, matrix) {}

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void processAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getCopyrightYear() const override { return 2018; }
    corvel::PluginEditor* createPluginEditor() override { return nullptr; }
    void paramChanged (corvel::Param&) override {}

    /** Sets a parameter of the block by its ID suffix ("FreqShiftFreq") to a real value. */
    void setFreqParameter (const juce::String& suffix, float realValue)
    {
        if (auto* p = getParameterTree().getParameter ("freqProcessor" + suffix))
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        else
            jassertfalse;
    }

    juce::ValueTree matrixTree { "matrix" };
    qz::ModulationMatrix matrix;
    FreqProcessor freq;
};
}
