#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace shardex::test
{
/** The smallest processor a parameter tree can be built on: for tests of parameter code
    that need no plug-in around it (no settings file, no editor). */
class StubProcessor : public juce::AudioProcessor
{
public:
    StubProcessor() : tree (*this, nullptr) {}

    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "Stub"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};
}
