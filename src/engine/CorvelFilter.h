#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_FILTER_LANES_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_FILTER_LANES_SSE2 0
#endif

namespace corvel
{
/**
    A mono filter that works in place on one channel, a block or a sample at a time.
    Audio thread only, apart from prepare.
*/
class CorvelFilter
{
public:
    virtual ~CorvelFilter() = default;

    virtual void prepare (int maximumBlockSize, float sampleRate) = 0;
    virtual void reset() = 0;
    virtual void process (float* samples, int numSamples) noexcept = 0;
    virtual float processSample (float sample) noexcept = 0;

    /** Filters this channel's samples and, with other, another channel's in one pass, where
        the kernel can do that faster than one channel after the other. False when it cannot:
        then nothing was processed. */
    virtual bool processPairWith (CorvelFilter& /*other*/, float* /*samples*/, float* /*otherSamples*/,
                                  int /*numSamples*/) noexcept
    {
        return false;
    }

    /** Filters numSamples samples in place while the cutoff and resonance follow the given
        values, the cutoff held at `lowestCutoff` or above: per sample the same as setCutoff
        (not forced), setResonance and processSample, where a kernel can run that loop without
        a virtual call a sample. False when it cannot: then nothing was processed. */
    virtual bool processFollowing (float* /*samples*/, const float* /*cutoffs*/, const float* /*resonances*/,
                                   int /*numSamples*/, float /*lowestCutoff*/) noexcept
    {
        return false;
    }

    /** processFollowing of this channel and, with other, another channel's in one loop, where
        the kernel can do that faster than one after the other. False when it cannot: then
        nothing was processed. */
    virtual bool processFollowingPair (CorvelFilter& /*other*/, float* /*samples*/, float* /*otherSamples*/,
                                       const float* const* /*cutoffs*/, const float* const* /*resonances*/,
                                       int /*numSamples*/, float /*lowestCutoff*/) noexcept
    {
        return false;
    }
};

/** A filter steered by a cutoff in hertz and a resonance from 0 to 1. */
class FreqResControlledFilter
{
public:
    virtual ~FreqResControlledFilter() = default;

    /** force recomputes the coefficients even when the frequency did not change. */
    virtual void setCutoff (float frequencyHz, bool force) noexcept = 0;
    virtual void setResonance (float amount) noexcept = 0;
};

/**
    The soft clipper inside every filter kernel: a rational approximation of tanh (e^2x replaced
    by its cubic Taylor polynomial). 0 stays 0 and the output tends to +-1.
    The two drives differ slightly, as in the sound the filters were voiced with.
*/
struct SoftSaturation
{
    float positiveDrive = 1.99998f;
    float negativeDrive = -2.00002f;

    static float shape (float v) noexcept
    {
        // v^3 + 3 v^2 + 6 v, with only the cube's two steps in a row before the division: the
        // clipper lies on the path from one sample to the next in every feedback filter.
        const auto v2 = v * v;
        const auto p = v2 * v + (3.0f * v2 + 6.0f * v);
        return p / (p + 12.0f);
    }

    // Branch-free, as noise would mispredict a branch on the sign every other sample, and
    // compilers turn a select on it into one: the drive of the input's sign is picked by a
    // mask made of the sign bit, the magnitude driven and the sign put back. Negating a
    // product is exact, so the result is the same bit for bit as driving the signed input.
    float operator() (float x) const noexcept
    {
        const auto negativeMask = 0u - (bitsOf (x) >> 31);
        const auto positive = bitsOf (positiveDrive), negative = bitsOf (-negativeDrive);
        const auto drive = floatOf (positive ^ ((positive ^ negative) & negativeMask));
        return std::copysign (shape (drive * std::min (std::abs (x), largestDistinctInput)), x);
    }

   #if SHARDEX_FILTER_LANES_SSE2
    /** Four inputs at once, each lane with the operations of the one-input form in its order:
        the same results to the bit. */
    __m128 operator() (__m128 x) const noexcept
    {
        return lanes (x, _mm_set1_ps (positiveDrive), _mm_set1_ps (-negativeDrive));
    }

    /** The same with a drive pair of each lane's own (the negative drive as its magnitude). */
    static __m128 lanes (__m128 x, __m128 positiveDrives, __m128 negativeDriveMagnitudes) noexcept
    {
        const auto signBit = _mm_set1_ps (-0.0f);
        const auto magnitude = _mm_andnot_ps (signBit, x);
        // In this order a NaN stays NaN, as with std::min (magnitude, limit).
        const auto limited = _mm_min_ps (_mm_set1_ps (largestDistinctInput), magnitude);
        const auto negative = _mm_castsi128_ps (_mm_srai_epi32 (_mm_castps_si128 (x), 31));
        const auto drive = _mm_or_ps (_mm_and_ps (negative, negativeDriveMagnitudes), _mm_andnot_ps (negative, positiveDrives));
        const auto v = _mm_mul_ps (drive, limited);
        const auto v2 = _mm_mul_ps (v, v);
        const auto p = _mm_add_ps (_mm_mul_ps (v2, v), _mm_add_ps (_mm_mul_ps (_mm_set1_ps (3.0f), v2),
                                                                   _mm_mul_ps (_mm_set1_ps (6.0f), v)));
        const auto shaped = _mm_div_ps (p, _mm_add_ps (p, _mm_set1_ps (12.0f)));
        return _mm_or_ps (_mm_andnot_ps (signBit, shaped), _mm_and_ps (signBit, x));
    }
   #endif

    /** Beyond this the clipper's output is 1 to float precision; the cubic would overflow to
        inf / inf past about 1e12, and a feedback filter would then stay NaN. */
    static constexpr float largestDistinctInput = 1.0e6f;

private:
    static std::uint32_t bitsOf (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    }

    static float floatOf (std::uint32_t bits) noexcept
    {
        float x;
        std::memcpy (&x, &bits, sizeof x);
        return x;
    }
};

/** The highest cutoff any kernel runs at, as a share of the sample rate. The bilinear
    pre-warp is singular at the Nyquist frequency, so the kernels keep a margin below it. */
constexpr float maximumCutoffRatio = 0.45f;
/** The lowest cutoff any kernel runs at, in hertz. */
constexpr float minimumCutoff = 1.0f;

/** A cutoff the kernels can run at: within [minimumCutoff, 0.45 x sample rate]; NaN gives the
    minimum. Before a sample rate is known only the lower limit applies. */
inline float safeCutoff (float frequencyHz, float sampleRate) noexcept
{
    if (! (frequencyHz >= minimumCutoff))
        return minimumCutoff;

    const auto highest = maximumCutoffRatio * sampleRate;
    return (sampleRate > 0.0f && frequencyHz > highest) ? highest : frequencyHz;
}

/** A resonance amount within 0 to 1; NaN gives 0. */
inline float safeResonance (float amount) noexcept
{
    if (! (amount > 0.0f))
        return 0.0f;

    return amount < 1.0f ? amount : 1.0f;
}
}
