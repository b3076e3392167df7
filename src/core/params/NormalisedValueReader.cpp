#include "core/params/NormalisedValueReader.h"
#include "core/params/TreeParameter.h"

namespace qz
{
NormalisedValueReader::NormalisedValueReader (const juce::RangedAudioParameter* p) noexcept
    : parameter (p), treeParameter (dynamic_cast<const corvel::TreeParameter*> (p))
{
}

float NormalisedValueReader::read() noexcept
{
    if (treeParameter == nullptr)
        return parameter->getValue();

    return normalisedValue.get (treeParameter->get(), [this] (float plain) { return treeParameter->convertTo0to1 (plain); });
}
}
