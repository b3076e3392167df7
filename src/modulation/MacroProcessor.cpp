#include "modulation/MacroProcessor.h"
#include "core/params/ParamsUtils.h"
#include "core/PluginProcessor.h"
#include "modulation/MakeModulatable.h"

namespace qz
{
MacroProcessor::MacroProcessor (corvel::PluginProcessor& p, ModulationMatrix& matrix, int index)
    : ModulationSource ("MacroProcessor" + juce::String (index), "MACRO " + juce::String (index + 1)),
      parameterTree (p.getParameterTree())
{
    outputRange = 2;
    needsAudioInput = false;
    needsMidiInput = false;

    auto* parameter = ParamsUtils::createAndAddFloatParam (parameterTree, "macro" + juce::String (index) + "Value",
                                                           "macro " + juce::String (index + 1),
                                                           { 0.0f, 100.0f, 0.0f, 1.0f }, " %", 0, 0.0f,
                                                           false, true, false, 1);
    valueParam = makeModulatable (parameterTree, matrix, parameter, "MACROs > Macro " + juce::String (index + 1));
}

bool MacroProcessor::hasModulatedParameters()
{
    return isModulated (*valueParam);
}

void MacroProcessor::prepare (int blockSize, float)
{
    valueBuffer.setSize (2, juce::jmax (0, blockSize), false, false, true);
}

void MacroProcessor::process (float* const* outputs, int startSample, int numSamples, int numChannels)
{
    if (numSamples < 1 || startSample < 0 || startSample + numSamples > valueBuffer.getNumSamples())
        return;

    if (numChannels >= 2)
    {
        // Both channels are the knob's values as they are: read straight into the output. A
        // constant block is filled with its one value, as the copy below would leave it.
        if (valueParam->getNormalisedValuesBlock (outputs, startSample, numSamples, true))
            noteOutputPeaks (std::abs (outputs[0][startSample]), std::abs (outputs[1][startSample]));

        return;
    }

    // Fewer channels (the engine always asks for two): the reader writes two, so aside.
    valueBuffer.setNotClear();
    auto* const* values = valueBuffer.getArrayOfWritePointers();
    const auto constant = valueParam->getNormalisedValuesOrOne (values, startSample, numSamples, true);

    if (numChannels == 1)
    {
        if (constant)
            juce::FloatVectorOperations::fill (outputs[0] + startSample, values[0][startSample], numSamples);
        else
            juce::FloatVectorOperations::copy (outputs[0] + startSample, values[0] + startSample, numSamples);
    }
}
}
