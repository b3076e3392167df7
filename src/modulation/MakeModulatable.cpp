/*
 * Wraps a tree parameter as a modulation destination, registers it with the matrix by raw pointer,
 * and hands ownership of the wrapper to the caller through the returned unique_ptr.
 */
#include "modulation/MakeModulatable.h"
#include "core/ThreadRules.h"
#include "modulation/ModulationMatrix.h"

namespace qz
{
std::unique_ptr<ExtendedParamWithIDModulatable> makeModulatable (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix,
                                                                 juce::RangedAudioParameter* parameter,
                                                                 const juce::String& destinationName)
{
    // Checked only in debug builds, where jassert is active; release builds skip the
    // message-thread check.
    jassert (corvel::threadrules::isMessageThread());

    auto wrapped = std::make_unique<ExtendedParamWithIDModulatable> (tree, parameter, destinationName);
    matrix.addDestination (wrapped.get());
    return wrapped;
}
}
