/*
 * Converts a tree parameter's plain value to its normalised value, for the reader's cache.
 */
#include "core/params/NormalisedValueReader.h"
#include "core/params/TreeParameter.h"

namespace qz
{
NormalisedValueReader::NormalisedValueReader (const juce::RangedAudioParameter* p) noexcept
    : parameter (p), treeParameter (dynamic_cast<const corvel::TreeParameter*> (p))
{
}

// Runs only when the cache sees a new plain value; the range's mapping is done here.
float NormalisedValueReader::convert (float plain) const noexcept
{
    return treeParameter->convertTo0to1 (plain);
}
}
