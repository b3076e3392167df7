#include "modulation/MakeModulatable.h"
#include "modulation/ModulationMatrix.h"

namespace qz
{
std::unique_ptr<ExtendedParamWithIDModulatable> makeModulatable (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix,
                                                                 juce::RangedAudioParameter* parameter,
                                                                 const juce::String& destinationName)
{
    auto wrapped = std::make_unique<ExtendedParamWithIDModulatable> (tree, parameter, destinationName);
    matrix.addDestination (wrapped.get());
    return wrapped;
}
}
