#pragma once

#include "core/params/ConversionCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qz
{
/**
    Reads a parameter's value from 0 to 1, as its getValue gives it, for a reader that asks every
    block. For one of the tree's own float parameters (corvel::TreeParameter, whose getValue is
    the range's mapping of its plain value, a snap and for skewed ranges a logarithm) the mapping
    is redone only when the plain value moves; others are asked each time.
    The plain value is read once and converted from that reading, so a change between two reads
    cannot pair one value with another's result. Audio thread (one reader per thread).
*/
class NormalisedValueReader
{
public:
    explicit NormalisedValueReader (const juce::RangedAudioParameter* parameter = nullptr) noexcept;

    /** Inline: it runs for every parameter every block, and the compare is all it does while
        the value stays. */
    float read() noexcept
    {
        if (treeParameter == nullptr)
            return parameter->getValue();

        return normalisedValue.get (treeParameter->get(), [this] (float plain) { return convert (plain); });
    }

    /** For a tree parameter read at least once: the plain value's bits its last read took, which
        a caller keeps to see later whether the value is still that one (plainValueIs). False for
        other parameters. */
    bool lastPlainValue (std::uint32_t& bits) const noexcept
    {
        bits = normalisedValue.inputBits;
        return treeParameter != nullptr && normalisedValue.valid;
    }

    /** Only where lastPlainValue gave true: whether the plain value now has these bits. */
    bool plainValueIs (std::uint32_t bits) const noexcept
    {
        const auto plain = treeParameter->get();
        std::uint32_t now;
        std::memcpy (&now, &plain, sizeof now);
        return now == bits;
    }

private:
    float convert (float plain) const noexcept;

    const juce::RangedAudioParameter* parameter = nullptr;
    const juce::AudioParameterFloat* treeParameter = nullptr;
    ConversionCache normalisedValue;
};
}
