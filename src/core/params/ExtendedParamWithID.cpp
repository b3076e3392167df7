#include "core/params/ExtendedParamWithID.h"

namespace qz
{
ExtendedParamWithID::ExtendedParamWithID (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter* p)
    : paramID (p != nullptr ? p->getParameterID() : juce::String()),
      paramName (p != nullptr ? p->getName (1024) : juce::String()),
      state (&tree),
      parameter (p),
      range (p != nullptr ? tree.getParameterRange (paramID) : juce::NormalisableRange<float>()),
      normalisedReader (p)
{
    // A null parameter means its factory refused a duplicate ID; the reader then yields the
    // range's start instead of crashing the audio thread.
    jassert (p != nullptr);
}

bool ExtendedParamWithID::fillSmoothedNormalisedValues (float* destination, int startSample, int numSamples) noexcept
{
    updateSmoother();
    return smoother.fill (destination + startSample, numSamples);
}
}
