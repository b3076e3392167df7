#pragma once

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_SHORT_OPS_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_SHORT_OPS_IN_SSE2 0
#endif

namespace qz
{
/**
    Inline forms of the juce::FloatVectorOperations passes the blocks run on every block: at
    16 samples the call and its set-up cost more than the work, and two passes over the same
    samples fuse into one. Each gives the very values of the JUCE passes it stands for:
    whole groups of four from the start with their SSE2 operations and operand order, the
    rest with their scalar expressions, every operation rounded to float in the same order.
*/
namespace shortops
{
/** FloatVectorOperations::fill. */
inline void fill (float* dest, float value, int numSamples) noexcept
{
    int i = 0;

   #if SHARDEX_SHORT_OPS_IN_SSE2
    const auto values = _mm_set1_ps (value);

    for (; i + 4 <= numSamples; i += 4)
        _mm_storeu_ps (dest + i, values);
   #endif

    for (; i < numSamples; ++i)
        dest[i] = value;
}

/** multiply (out, gain) then addWithMultiply (out, in, inGain): out = out * gain + in * inGain. */
inline void scaleAndAddScaled (float* out, float gain, const float* in, float inGain, int numSamples) noexcept
{
    int i = 0;

   #if SHARDEX_SHORT_OPS_IN_SSE2
    const auto g = _mm_set1_ps (gain), m = _mm_set1_ps (inGain);

    for (; i + 4 <= numSamples; i += 4)
    {
        const auto scaled = _mm_mul_ps (_mm_loadu_ps (out + i), g);
        _mm_storeu_ps (out + i, _mm_add_ps (scaled, _mm_mul_ps (m, _mm_loadu_ps (in + i))));
    }
   #endif

    for (; i < numSamples; ++i)
    {
        out[i] *= gain;
        out[i] += in[i] * inGain;
    }
}

/** subtract (out, in), multiply (out, amounts), add (out, in): out = (out - in) * amount + in. */
inline void blendTowards (float* out, const float* in, const float* amounts, int numSamples) noexcept
{
    int i = 0;

   #if SHARDEX_SHORT_OPS_IN_SSE2
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto dry = _mm_loadu_ps (in + i);
        const auto difference = _mm_sub_ps (_mm_loadu_ps (out + i), dry);
        _mm_storeu_ps (out + i, _mm_add_ps (_mm_mul_ps (difference, _mm_loadu_ps (amounts + i)), dry));
    }
   #endif

    for (; i < numSamples; ++i)
    {
        out[i] -= in[i];
        out[i] *= amounts[i];
        out[i] += in[i];
    }
}

/** multiply (out, a, b) then addWithMultiply (out, c, d): out = a * b + c * d. */
inline void sumOfProducts (float* out, const float* a, const float* b, const float* c, const float* d, int numSamples) noexcept
{
    int i = 0;

   #if SHARDEX_SHORT_OPS_IN_SSE2
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto first = _mm_mul_ps (_mm_loadu_ps (a + i), _mm_loadu_ps (b + i));
        _mm_storeu_ps (out + i, _mm_add_ps (first, _mm_mul_ps (_mm_loadu_ps (c + i), _mm_loadu_ps (d + i))));
    }
   #endif

    for (; i < numSamples; ++i)
    {
        out[i] = a[i] * b[i];
        out[i] += c[i] * d[i];
    }
}
}
}
