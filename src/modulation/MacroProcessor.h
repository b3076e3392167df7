#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"
#include "modulation/ModulationSource.h"

#include <memory>

namespace corvel
{
class PluginProcessor;
}

namespace qz
{
class ModulationMatrix;

/**
    A knob as a modulation source: sends its position (0..1, "macro<i>Value" at 0..100 %),
    smoothed and with any modulation of the knob itself added, clipped to 0..1. No output gain:
    connections scale it by their depth.
*/
class MacroProcessor : public ModulationSource
{
public:
    MacroProcessor (corvel::PluginProcessor& processor, ModulationMatrix& matrix, int index);

    bool hasModulatedParameters() override;
    void reset() override {}
    void prepare (int blockSize, float sampleRate) override;
    void process (float* const* outputs, int startSample, int numSamples, int numChannels) override;

    std::unique_ptr<ExtendedParamWithIDModulatable> valueParam;

protected:
    void resumeAfterSkipping() noexcept override { valueParam->settleSmoother(); }

private:
    juce::AudioProcessorValueTreeState& parameterTree;
    juce::AudioBuffer<float> valueBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroProcessor)
};
}
