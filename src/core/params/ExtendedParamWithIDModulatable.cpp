#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/platform/Platform.h"

namespace qz
{
namespace vec = corvel::platform::vec;

namespace
{
// A block of one value, both channels: plain loops, as a call per channel costs as much as
// the filling at the short blocks where this runs most often.
void fillBoth (float* left, float* right, float value, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        left[i] = value;

    for (int i = 0; i < numSamples; ++i)
        right[i] = value;
}
}

ExtendedParamWithIDModulatable::ExtendedParamWithIDModulatable (juce::AudioProcessorValueTreeState& tree,
                                                                juce::RangedAudioParameter* p,
                                                                const juce::String& destinationName)
    : ExtendedParamWithID (tree, p),
      ModulationDestination (p != nullptr ? p->getParameterID() : juce::String(), destinationName)
{
}

bool ExtendedParamWithIDModulatable::hasModulationFor (int startSample, int numSamples) const noexcept
{
    if (modulationBuffer.hasBeenCleared())
        return false;

    // Written but not sized for this block: the block processing broke its contract. Ignoring
    // the modulation is safer than reading past the buffer.
    const auto fits = modulationBuffer.getNumChannels() >= 2 && modulationBuffer.getNumSamples() >= startSample + numSamples;
    jassert (fits);
    return fits;
}

bool ExtendedParamWithIDModulatable::getRealValuesBlock (float* const* ch, int start, int n, bool clip) noexcept
{
    return readRealValues (ch, start, n, clip, true);
}

bool ExtendedParamWithIDModulatable::getNormalisedValuesBlock (float* const* ch, int start, int n, bool clip) noexcept
{
    return readNormalisedValues (ch, start, n, clip, true);
}

bool ExtendedParamWithIDModulatable::readRealValues (float* const* ch, int start, int n, bool clip, bool fillSettled) noexcept
{
    if (n <= 0)
        return true;

    auto* left = ch[0] + start;
    auto* right = ch[1] + start;
    const auto lo = range.start, hi = range.end;

    if (updateSmoother() && ! hasModulationFor (start, n))
    {
        // Settled and unmodulated, the usual case: one value, converted and clipped once (and
        // converted again only when the target moved).
        const auto value = realTarget.get (smoother.target, [this] (float v) { return range.convertFrom0to1 (v); });
        fillBoth (left, right, clip ? juce::jlimit (lo, hi, value) : value, fillSettled ? n : 1);
        return true;
    }

    const auto constant = smoother.fill (left, n);

    if (constant)
    {
        vec::fill (left, range.convertFrom0to1 (left[0]), n);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            left[i] = range.convertFrom0to1 (left[i]);
    }

    if (! hasModulationFor (start, n))
    {
        // Both channels hold the same values: clipped once, then copied.
        if (clip)
            vec::clip (left, left, lo, hi, n);

        vec::copy (right, left, n);
        return constant;
    }

    vec::copy (right, left, n);

    for (int c = 0; c < 2; ++c)
    {
        vec::multiplyAdd (ch[c] + start, modulationBuffer.getReadPointer (c, start), hi - lo, n);

        if (clip)
            vec::clip (ch[c] + start, ch[c] + start, lo, hi, n);
    }

    return false;
}

bool ExtendedParamWithIDModulatable::readNormalisedValues (float* const* ch, int start, int n, bool clip, bool fillSettled) noexcept
{
    if (n <= 0)
        return true;

    if (updateSmoother() && ! hasModulationFor (start, n))
    {
        fillBoth (ch[0] + start, ch[1] + start, smoother.target, fillSettled ? n : 1);
        return true;
    }

    const auto constant = smoother.fill (ch[0] + start, n);
    vec::copy (ch[1] + start, ch[0] + start, n);

    if (! hasModulationFor (start, n))
        return constant;

    for (int c = 0; c < 2; ++c)
    {
        vec::add (ch[c] + start, modulationBuffer.getReadPointer (c, start), n);

        if (clip)
            vec::clip (ch[c] + start, ch[c] + start, 0.0f, 1.0f, n);
    }

    return false;
}
}
