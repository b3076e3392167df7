#include "core/params/ExtendedParamWithID.h"

#include <cstring>

namespace qz
{
ExtendedParamWithID::ExtendedParamWithID (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter* p)
    : paramID (p != nullptr ? p->getParameterID() : juce::String()),
      paramName (p != nullptr ? p->getName (1024) : juce::String()),
      state (&tree),
      parameter (p),
      range (p != nullptr ? tree.getParameterRange (paramID) : juce::NormalisableRange<float>())
{
    // A null parameter means its factory refused a duplicate ID; the reader then yields the
    // range's start instead of crashing the audio thread.
    jassert (p != nullptr);
    treeParameter = dynamic_cast<corvel::TreeParameter*> (p);
}

float ExtendedParamWithID::getNormalisedValue() noexcept
{
    if (treeParameter == nullptr)
        return parameter->getValue();

    // What getValue does, on the value read once.
    const auto value = treeParameter->get();
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);

    if (! converted || bits != lastValueBits)
    {
        lastNormalised = treeParameter->convertTo0to1 (value);
        lastValueBits = bits;
        converted = true;
    }

    return lastNormalised;
}

bool ExtendedParamWithID::updateSmoother() noexcept
{
    if (parameter != nullptr)
    {
        const auto value = getNormalisedValue();

        // A non-finite value would never let the ramp settle; keep the last good target.
        if (std::isfinite (value))
            smoother.setTarget (value);
    }

    return smoother.atTarget;
}

bool ExtendedParamWithID::fillSmoothedNormalisedValues (float* destination, int startSample, int numSamples) noexcept
{
    updateSmoother();
    return smoother.fill (destination + startSample, numSamples);
}
}
