#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/platform/Platform.h"

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_PARAM_READS_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_PARAM_READS_IN_SSE2 0
#endif

namespace qz
{
namespace vec = corvel::platform::vec;

namespace
{
// JUCE's clip, inline (a call per channel costs as much as the clipping at short blocks) and
// with its very results: whole groups of four take its vector path's min then max (the second
// operand wins a tie or a NaN), the rest its scalar jmax (jmin (...)), so even a signed zero
// comes out as before.
inline void clipInPlace (float* values, float lo, float hi, int numSamples) noexcept
{
    const auto grouped = numSamples & ~3;
    int i = 0;

   #if SHARDEX_PARAM_READS_IN_SSE2
    const auto low = _mm_set1_ps (lo), high = _mm_set1_ps (hi);

    for (; i < grouped; i += 4)
        _mm_storeu_ps (values + i, _mm_max_ps (_mm_min_ps (_mm_loadu_ps (values + i), high), low));
   #else
    for (; i < grouped; ++i)
    {
        const auto lower = values[i] < hi ? values[i] : hi;
        values[i] = lower > lo ? lower : lo;
    }
   #endif

    for (; i < numSamples; ++i)
        values[i] = juce::jmax (juce::jmin (values[i], hi), lo);
}

// The unmodulated values addModulation starts from: a block of them, or one value that holds
// throughout (a settled smoother), which spares writing it out first.
struct BlockOfValues
{
    const float* values;
    float operator[] (int i) const noexcept { return values[i]; }
   #if SHARDEX_PARAM_READS_IN_SSE2
    __m128 group (int i) const noexcept { return _mm_loadu_ps (values + i); }
   #endif
};

struct OneValue
{
    float value;
    float operator[] (int) const noexcept { return value; }
   #if SHARDEX_PARAM_READS_IN_SSE2
    __m128 group (int) const noexcept { return _mm_set1_ps (value); }
   #endif
};

/** out = in + modulation * scale, clipped to [lo, hi] when asked; out may be in's block. */
template <typename Unmodulated>
inline void addModulation (float* out, Unmodulated in, const float* modulation,
                           float scale, float lo, float hi, bool clip, int numSamples) noexcept
{
    int i = 0;

   #if SHARDEX_PARAM_READS_IN_SSE2
    const auto factor = _mm_set1_ps (scale);

    // Each group clipped as it is summed, with clipInPlace's very operations for whole groups
    // (one pass instead of two); the rest is summed, then clipped by clipInPlace's scalar path.
    if (clip)
    {
        const auto low = _mm_set1_ps (lo), high = _mm_set1_ps (hi);

        for (; i + 4 <= numSamples; i += 4)
        {
            const auto sum = _mm_add_ps (in.group (i), _mm_mul_ps (_mm_loadu_ps (modulation + i), factor));
            _mm_storeu_ps (out + i, _mm_max_ps (_mm_min_ps (sum, high), low));
        }

        const auto grouped = i;

        for (; i < numSamples; ++i)
            out[i] = in[i] + modulation[i] * scale;

        clipInPlace (out + grouped, lo, hi, numSamples - grouped);
        return;
    }

    for (; i + 4 <= numSamples; i += 4)
        _mm_storeu_ps (out + i, _mm_add_ps (in.group (i), _mm_mul_ps (_mm_loadu_ps (modulation + i), factor)));
   #endif

    for (; i < numSamples; ++i)
        out[i] = in[i] + modulation[i] * scale;

    if (clip)
        clipInPlace (out, lo, hi, numSamples);
}

/** addModulation of both channels in one pass, the right channel from rightModulation and the
    left from leftModulation: each value as addModulation gives it, with the set-up, the loop
    and the rest's clip shared (at short blocks they cost as much as the values). left may be
    in's block: each value is read before it is written. */
template <typename Unmodulated>
inline void addModulationToBoth (float* left, float* right, Unmodulated in, const float* leftModulation,
                                 const float* rightModulation, float scale, float lo, float hi, bool clip,
                                 int numSamples) noexcept
{
   #if SHARDEX_PARAM_READS_IN_SSE2
    int i = 0;
    const auto factor = _mm_set1_ps (scale);

    if (clip)
    {
        const auto low = _mm_set1_ps (lo), high = _mm_set1_ps (hi);

        for (; i + 4 <= numSamples; i += 4)
        {
            const auto base = in.group (i);
            const auto r = _mm_add_ps (base, _mm_mul_ps (_mm_loadu_ps (rightModulation + i), factor));
            const auto l = _mm_add_ps (base, _mm_mul_ps (_mm_loadu_ps (leftModulation + i), factor));
            _mm_storeu_ps (right + i, _mm_max_ps (_mm_min_ps (r, high), low));
            _mm_storeu_ps (left + i, _mm_max_ps (_mm_min_ps (l, high), low));
        }

        // Fewer than four left: clipInPlace's scalar path.
        for (; i < numSamples; ++i)
        {
            const auto base = in[i];
            const auto r = base + rightModulation[i] * scale;
            const auto l = base + leftModulation[i] * scale;
            right[i] = juce::jmax (juce::jmin (r, hi), lo);
            left[i] = juce::jmax (juce::jmin (l, hi), lo);
        }

        return;
    }

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto base = in.group (i);
        _mm_storeu_ps (right + i, _mm_add_ps (base, _mm_mul_ps (_mm_loadu_ps (rightModulation + i), factor)));
        _mm_storeu_ps (left + i, _mm_add_ps (base, _mm_mul_ps (_mm_loadu_ps (leftModulation + i), factor)));
    }

    for (; i < numSamples; ++i)
    {
        const auto base = in[i];
        right[i] = base + rightModulation[i] * scale;
        left[i] = base + leftModulation[i] * scale;
    }
   #else
    // The right channel first, from the unmodulated values still in the left one.
    addModulation (right, in, rightModulation, scale, lo, hi, clip, numSamples);
    addModulation (left, in, leftModulation, scale, lo, hi, clip, numSamples);
   #endif
}

inline void copyValues (float* __restrict out, const float* __restrict in, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = in[i];
}
}

ExtendedParamWithIDModulatable::ExtendedParamWithIDModulatable (juce::AudioProcessorValueTreeState& tree,
                                                                juce::RangedAudioParameter* p,
                                                                const juce::String& displayName)
    : ExtendedParamWithID (tree, p),
      ModulationDestination (p != nullptr ? p->getParameterID() : juce::String(), displayName)
{
}

bool ExtendedParamWithIDModulatable::hasModulationFor (int startSample, int numSamples) const noexcept
{
    return ! modulationBuffer.hasBeenCleared() && modulationFits (startSample, numSamples);
}

bool ExtendedParamWithIDModulatable::modulationFits (int startSample, int numSamples) const noexcept
{
    // Written but not sized for this block: the block processing broke its contract. Ignoring
    // the modulation is safer than reading past the buffer.
    const auto fits = modulationBuffer.getNumChannels() >= 2 && modulationBuffer.getNumSamples() >= startSample + numSamples;
    jassert (fits);
    return fits;
}

// A block of one value, both channels: one loop four at a time, as a call per channel costs as
// much as the filling at the short blocks where this runs most often.
void ExtendedParamWithIDModulatable::fillBoth (float* left, float* right, float value, int numSamples) noexcept
{
    int i = 0;

   #if SHARDEX_PARAM_READS_IN_SSE2
    const auto values = _mm_set1_ps (value);

    for (; i + 4 <= numSamples; i += 4)
    {
        _mm_storeu_ps (left + i, values);
        _mm_storeu_ps (right + i, values);
    }
   #endif

    for (; i < numSamples; ++i)
    {
        left[i] = value;
        right[i] = value;
    }
}

// Settled, the buffer written: a leaf of its own, which needs no registers saved, as the
// moving read's set-up would cost as much as the values at short blocks.
bool ExtendedParamWithIDModulatable::readSettledModulatedRealValues (float* const* ch, int start, int n, bool clip,
                                                                     bool fillSettled, float value) noexcept
{
    auto* left = ch[0] + start;
    auto* right = ch[1] + start;
    const auto lo = range.start, hi = range.end;

    if (! modulationFits (start, n))
    {
        fillBoth (left, right, clip ? juce::jlimit (lo, hi, value) : value, fillSettled ? n : 1);
        return true;
    }

    // The modulation moves around the one converted target.
    addModulationToBoth (left, right, OneValue { value }, modulationBuffer.getReadPointer (0, start),
                         modulationBuffer.getReadPointer (1, start), hi - lo, lo, hi, clip, n);
    return false;
}

bool ExtendedParamWithIDModulatable::readMovingRealValues (float* const* ch, int start, int n, bool clip) noexcept
{
    auto* left = ch[0] + start;
    auto* right = ch[1] + start;
    const auto lo = range.start, hi = range.end;
    const auto modulated = hasModulationFor (start, n);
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

    if (! modulated)
    {
        // Both channels hold the same values: clipped once, then copied.
        if (clip)
            clipInPlace (left, lo, hi, n);

        copyValues (right, left, n);
        return constant;
    }

    // Both channels from the unmodulated values in the left one.
    addModulationToBoth (left, right, BlockOfValues { left }, modulationBuffer.getReadPointer (0, start),
                         modulationBuffer.getReadPointer (1, start), hi - lo, lo, hi, clip, n);
    return false;
}

bool ExtendedParamWithIDModulatable::readSettledModulatedNormalisedValues (float* const* ch, int start, int n, bool clip,
                                                                           bool fillSettled) noexcept
{
    auto* left = ch[0] + start;
    auto* right = ch[1] + start;

    if (! modulationFits (start, n))
    {
        fillBoth (left, right, smoother.target, fillSettled ? n : 1);
        return true;
    }

    // The modulation moves around the target.
    addModulationToBoth (left, right, OneValue { smoother.target }, modulationBuffer.getReadPointer (0, start),
                         modulationBuffer.getReadPointer (1, start), 1.0f, 0.0f, 1.0f, clip, n);
    return false;
}

bool ExtendedParamWithIDModulatable::readMovingNormalisedValues (float* const* ch, int start, int n, bool clip) noexcept
{
    auto* left = ch[0] + start;
    auto* right = ch[1] + start;
    const auto modulated = hasModulationFor (start, n);
    const auto constant = smoother.fill (left, n);

    if (! modulated)
    {
        copyValues (right, left, n);
        return constant;
    }

    // Both channels from the unmodulated values in the left one.
    addModulationToBoth (left, right, BlockOfValues { left }, modulationBuffer.getReadPointer (0, start),
                         modulationBuffer.getReadPointer (1, start), 1.0f, 0.0f, 1.0f, clip, n);
    return false;
}
}
