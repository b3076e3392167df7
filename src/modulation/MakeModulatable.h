#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"

#include <memory>

namespace qz
{
class ModulationMatrix;

/** Wraps a parameter of the tree as a modulation destination and registers it with the matrix,
    as every block and source does with each parameter a modulator may move. Message thread,
    while the processor is built. */
std::unique_ptr<ExtendedParamWithIDModulatable> makeModulatable (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix,
                                                                 juce::RangedAudioParameter* parameter,
                                                                 const juce::String& destinationName);
}
