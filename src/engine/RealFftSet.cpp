/*
 * Real FFTs computed as complex FFTs of half the size. prepare builds per-order bit-reversal
 * tables and split twiddles, plus one table of pass twiddles and the work arrays shared by every
 * size; it must run before a transform of that order. forward stores the samples in pairs as
 * complex points in bit-reversed slots of the work arrays. It then runs transformBitReversed in
 * place and splits the result into bins. inverse joins the bins into complex points with real and
 * imaginary parts swapped, runs the same forward transform and swaps back, giving the unscaled
 * inverse.
 */
#include "engine/RealFftSet.h"
#include "core/ThreadRules.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_FFT_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_FFT_IN_SSE2 0
#endif

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

/** cos and -sin of 2 pi k / n, exact at the quarters so that the bins there stay clean. */
void twiddle (int k, int n, float& c, float& s) noexcept
{
    // Example: n = 16, k = 4 gives the angle pi / 2, where the computed cosine is a tiny non-zero
    // value; here it is exactly 0 and -sin exactly -1. This is the middle entry of the split
    // tables and of each pass's twiddles.
    if (4 * k == n)
    {
        c = 0.0f;
        s = -1.0f;
        return;
    }

    const double angle = twoPi * (double) k / (double) n;
    c = (float) std::cos (angle);
    s = (float) -std::sin (angle);
}

/** One radix-2 butterfly: b times the twiddle (c + i s) taken from and added to a. */
inline void butterflyOne (float& ar, float& ai, float& br, float& bi, float c, float s) noexcept
{
    // t = b (c + i s); a becomes a + t and b becomes a - t, both taken from the old a kept in yr,
    // yi.
    const float tr = c * br - s * bi, ti = c * bi + s * br;
    const float yr = ar, yi = ai;
    ar = yr + tr;
    ai = yi + ti;
    br = yr - tr;
    bi = yi - ti;
}

#if SHARDEX_FFT_IN_SSE2
/** Four butterflies at once, as butterflyOne. */
inline void butterflyFour (__m128& ar, __m128& ai, __m128& br, __m128& bi, __m128 c, __m128 s) noexcept
{
    const auto tr = _mm_sub_ps (_mm_mul_ps (c, br), _mm_mul_ps (s, bi));
    const auto ti = _mm_add_ps (_mm_mul_ps (c, bi), _mm_mul_ps (s, br));
    const auto yr = ar, yi = ai;
    ar = _mm_add_ps (yr, tr);
    ai = _mm_add_ps (yi, ti);
    br = _mm_sub_ps (yr, tr);
    bi = _mm_sub_ps (yi, ti);
}
#endif

/** Splits the complex transform of the samples taken in pairs into the bins of 1..half of
    the real one, k and size - k together (see forward). */
inline void splitPair (const float* zr, const float* zi, int k, int m, float c, float s, float* xr, float* xi) noexcept
{
    // With Z the complex transform of x[2n] + i x[2n+1] over m points, E = (Z[k] + conj Z[m - k])
    // / 2 is the transform of the even samples and O = (Z[k] - conj Z[m - k]) / 2i that of the odd
    // ones.
    const float ar = zr[k], ai = zi[k], br = zr[m - k], bi = zi[m - k];
    const float er = 0.5f * (ar + br), ei = 0.5f * (ai - bi);
    const float orr = 0.5f * (ai + bi), oi = 0.5f * (br - ar);
    // t is O times the twiddle; X[k] = E + t and X[m - k] = conj (E - t). At k = m / 2 both writes
    // land on one bin and, with the exact twiddle (0, -1), agree.
    const float tr = c * orr - s * oi, ti = c * oi + s * orr;
    xr[k] = er + tr;
    xi[k] = ei + ti;
    xr[m - k] = er - tr;
    xi[m - k] = ti - ei;
}

/** The inverse of splitPair: bins k and size - k to the complex transform's points. */
inline void joinPair (const float* xr, const float* xi, int k, int m, float c, float s, float& zkr, float& zki,
                      float& zmr, float& zmi) noexcept
{
    const float pr = xr[k], pi = xi[k], qr = xr[m - k], qi = xi[m - k];
    // a = X[k] + conj X[m - k] is 2 E, and d = X[k] - conj X[m - k] is 2 W O, so b below is 2 O.
    const float ar = pr + qr, ai = pi - qi;
    const float dr = pr - qr, di = pi + qi;
    // Times the conjugate twiddle, cos + i sin.
    const float br = dr * c + di * s, bi = di * c - dr * s;
    // Z[k] = E + i O and Z[m - k] = conj E + i conj O, both doubled here. The complex inverse then
    // scales by m, so forward then inverse gives 2 m, the real size.
    zkr = ar - bi;
    zki = ai + br;
    zmr = ar + bi;
    zmi = br - ai;
}
}

void RealFftSet::prepare (int newLargestOrder)
{
    jassert (! corvel::threadrules::isAudioThread());

    // Only grows: an order at or below the largest prepared, or below 2, leaves everything as it
    // is.
    if (newLargestOrder <= largestOrder || newLargestOrder < smallestOrder)
        return;

    tables.resize ((size_t) newLargestOrder + 1);

    for (int order = smallestOrder; order <= newLargestOrder; ++order)
    {
        auto& t = tables[(size_t) order];

        if (! t.bitReversed.empty())
            continue;

        // bits and m belong to the complex transform, n to the real one: order 4 gives n = 16 real
        // samples as m = 8 complex points with 3-bit indices.
        const int bits = order - 1, m = 1 << bits, n = 2 * m;
        t.bitReversed.resize ((size_t) m);

        for (int i = 0; i < m; ++i)
        {
            std::uint32_t r = 0;
            // Reverses i over bits bits: with 3 bits, 1 (001) becomes 4 (100) and 3 (011) becomes
            // 6 (110).
            for (int b = 0; b < bits; ++b)
                r |= (std::uint32_t) ((i >> b) & 1) << (bits - 1 - b);
            t.bitReversed[(size_t) i] = r;
        }

        t.splitCos.resize ((size_t) m / 2 + 1);
        t.splitSin.resize ((size_t) m / 2 + 1);

        // k runs to m / 2 = n / 4, the middle pair that forward and inverse reach.
        for (int k = 0; k <= m / 2; ++k)
            twiddle (k, n, t.splitCos[(size_t) k], t.splitSin[(size_t) k]);
    }

    // Rebuilt for the largest size only; smaller sizes reuse it because the entries of half-span h
    // depend only on h. Example: h = 2 fills indices 2 and 3 with the twiddles of 0 and pi / 2,
    // and index 0 stays unused.
    const int largestComplex = 1 << (newLargestOrder - 1);
    passCos.assign ((size_t) largestComplex, 0.0f);
    passSin.assign ((size_t) largestComplex, 0.0f);

    for (int h = 1; h < largestComplex; h *= 2)
        for (int j = 0; j < h; ++j)
            twiddle (j, 2 * h, passCos[(size_t) (h + j)], passSin[(size_t) (h + j)]);

    // The work arrays hold one complex transform of the largest size, so every smaller order fits.
    workReal.assign ((size_t) largestComplex, 0.0f);
    workImag.assign ((size_t) largestComplex, 0.0f);
    largestOrder = newLargestOrder;
}

void RealFftSet::forward (int order, const float* samples, int numSamples, float* binsReal, float* binsImag,
                          int highestBin) noexcept
{
    // An order not prepared leaves the outputs untouched.
    if (! isPrepared (order))
        return;

    const int m = 1 << (order - 1);
    const auto* reversed = tables[(size_t) order].bitReversed.data();
    auto* zr = workReal.data();
    auto* zi = workImag.data();
    numSamples = std::clamp (numSamples, 0, 2 * m);

    // The samples in pairs as complex points, in bit-reversed order; the padding is zeros.
    const int pairs = numSamples / 2;
    int i = 0;

    // Example: order 3 (m = 4) with 5 samples: points 0 and 1 take samples 0 to 3, point 2 takes
    // sample 4 with a zero imaginary part, and point 3 is zero, each in its bit-reversed slot.
    for (; i < pairs; ++i)
    {
        zr[reversed[i]] = samples[2 * i];
        zi[reversed[i]] = samples[2 * i + 1];
    }

    if ((numSamples & 1) != 0)
    {
        zr[reversed[i]] = samples[2 * i];
        zi[reversed[i]] = 0.0f;
        ++i;
    }

    for (; i < m; ++i)
    {
        zr[reversed[i]] = 0.0f;
        zi[reversed[i]] = 0.0f;
    }

    transformBitReversed (order - 1, zr, zi);

    // At k = 0 the split reduces to E = Re Z[0] and O = Im Z[0]: bin 0 is their sum and the
    // Nyquist bin m their difference, both real.
    binsReal[0] = zr[0] + zi[0];
    binsImag[0] = 0.0f;
    binsReal[m] = zr[0] - zi[0];
    binsImag[m] = 0.0f;

    const auto* cosines = tables[(size_t) order].splitCos.data();
    const auto* sines = tables[(size_t) order].splitSin.data();
    highestBin = std::clamp (highestBin, 0, m);
    // Pairs k, m - k: below the middle, only those whose lower bin is kept.
    const int lastPair = std::min (m / 2, highestBin);
    int k = 1;

   #if SHARDEX_FFT_IN_SSE2
    // Four bins from below and the four mirrored ones from above at once.
    const auto half = _mm_set1_ps (0.5f);

    // k + 4 <= m / 2 keeps the four lower bins below the middle and apart from their mirrored
    // ones. A group may pass lastPair; its extra bins then lie above highestBin and the fill
    // zeroes them.
    for (; k + 4 <= m / 2 && k <= lastPair; k += 4)
    {
        const auto ar = _mm_loadu_ps (zr + k), ai = _mm_loadu_ps (zi + k);
        // Loads bins m - k - 3 to m - k and reverses the lanes, so lane j holds m - k - j, the
        // partner of k + j.
        const auto br = _mm_shuffle_ps (_mm_loadu_ps (zr + m - k - 3), _mm_loadu_ps (zr + m - k - 3), _MM_SHUFFLE (0, 1, 2, 3));
        const auto bi = _mm_shuffle_ps (_mm_loadu_ps (zi + m - k - 3), _mm_loadu_ps (zi + m - k - 3), _MM_SHUFFLE (0, 1, 2, 3));
        const auto c = _mm_loadu_ps (cosines + k), s = _mm_loadu_ps (sines + k);
        const auto er = _mm_mul_ps (half, _mm_add_ps (ar, br)), ei = _mm_mul_ps (half, _mm_sub_ps (ai, bi));
        const auto orr = _mm_mul_ps (half, _mm_add_ps (ai, bi)), oi = _mm_mul_ps (half, _mm_sub_ps (br, ar));
        const auto tr = _mm_sub_ps (_mm_mul_ps (c, orr), _mm_mul_ps (s, oi));
        const auto ti = _mm_add_ps (_mm_mul_ps (c, oi), _mm_mul_ps (s, orr));
        _mm_storeu_ps (binsReal + k, _mm_add_ps (er, tr));
        _mm_storeu_ps (binsImag + k, _mm_add_ps (ei, ti));
        const auto lr = _mm_sub_ps (er, tr), li = _mm_sub_ps (ti, ei);
        // Reversed back before storing to the mirrored bins.
        _mm_storeu_ps (binsReal + m - k - 3, _mm_shuffle_ps (lr, lr, _MM_SHUFFLE (0, 1, 2, 3)));
        _mm_storeu_ps (binsImag + m - k - 3, _mm_shuffle_ps (li, li, _MM_SHUFFLE (0, 1, 2, 3)));
    }
   #endif

    for (; k <= lastPair; ++k)
        splitPair (zr, zi, k, m, cosines[k], sines[k], binsReal, binsImag);

    // Also zeroes the Nyquist bin whenever highestBin is below m.
    std::fill (binsReal + highestBin + 1, binsReal + m + 1, 0.0f);
    std::fill (binsImag + highestBin + 1, binsImag + m + 1, 0.0f);
}

void RealFftSet::inverse (int order, const float* binsReal, const float* binsImag, float* samples, int numSamples,
                          float gain) noexcept
{
    if (! isPrepared (order))
        return;

    const int m = 1 << (order - 1);
    const auto* reversed = tables[(size_t) order].bitReversed.data();
    const auto* cosines = tables[(size_t) order].splitCos.data();
    const auto* sines = tables[(size_t) order].splitSin.data();
    auto* yr = workReal.data();
    auto* yi = workImag.data();
    numSamples = std::clamp (numSamples, 0, 2 * m);

    // The complex points whose inverse transform gives the samples in pairs, stored with real
    // and imaginary parts exchanged (so the forward transform computes the inverse one), in
    // bit-reversed order.
    yi[0] = binsReal[0] + binsReal[m];
    // At k = 0, 2 Z[0] has real part X[0] + X[m] and imaginary part X[0] - X[m]; index 0 is its
    // own bit reversal.
    yr[0] = binsReal[0] - binsReal[m];

    int k = 1;

   #if SHARDEX_FFT_IN_SSE2
    // Unlike forward, every pair up to the middle is needed.
    for (; k + 4 <= m / 2; k += 4)
    {
        const auto pr = _mm_loadu_ps (binsReal + k), pi = _mm_loadu_ps (binsImag + k);
        const auto qr = _mm_shuffle_ps (_mm_loadu_ps (binsReal + m - k - 3), _mm_loadu_ps (binsReal + m - k - 3), _MM_SHUFFLE (0, 1, 2, 3));
        const auto qi = _mm_shuffle_ps (_mm_loadu_ps (binsImag + m - k - 3), _mm_loadu_ps (binsImag + m - k - 3), _MM_SHUFFLE (0, 1, 2, 3));
        const auto c = _mm_loadu_ps (cosines + k), s = _mm_loadu_ps (sines + k);
        const auto ar = _mm_add_ps (pr, qr), ai = _mm_sub_ps (pi, qi);
        const auto dr = _mm_sub_ps (pr, qr), di = _mm_add_ps (pi, qi);
        const auto br = _mm_add_ps (_mm_mul_ps (dr, c), _mm_mul_ps (di, s));
        const auto bi = _mm_sub_ps (_mm_mul_ps (di, c), _mm_mul_ps (dr, s));
        // Joined four at a time but stored through scratch arrays, since their bit-reversed slots
        // are scattered.
        alignas (16) float zkr[4], zki[4], zmr[4], zmi[4];
        _mm_store_ps (zkr, _mm_sub_ps (ar, bi));
        _mm_store_ps (zki, _mm_add_ps (ai, br));
        _mm_store_ps (zmr, _mm_add_ps (ar, bi));
        _mm_store_ps (zmi, _mm_sub_ps (br, ai));

        for (int j = 0; j < 4; ++j)
        {
            yi[reversed[k + j]] = zkr[j];
            yr[reversed[k + j]] = zki[j];
            yi[reversed[m - k - j]] = zmr[j];
            yr[reversed[m - k - j]] = zmi[j];
        }
    }
   #endif

    // The remaining pairs, including k = m / 2, whose two writes land in one slot with equal
    // values.
    for (; k <= m / 2; ++k)
    {
        float zkr, zki, zmr, zmi;
        joinPair (binsReal, binsImag, k, m, cosines[k], sines[k], zkr, zki, zmr, zmi);
        yi[reversed[m - k]] = zmr;
        yr[reversed[m - k]] = zmi;
        yi[reversed[k]] = zkr;
        yr[reversed[k]] = zki;
    }

    // With real and imaginary parts swapped, the forward transform computes the unscaled inverse.
    transformBitReversed (order - 1, yr, yi);

    // Exchanged back: the even samples are the imaginary parts, the odd ones the real parts.
    const int pairs = numSamples / 2;
    int i = 0;

   #if SHARDEX_FFT_IN_SSE2
    const auto g = _mm_set1_ps (gain);

    // unpacklo interleaves even and odd into samples 2i to 2i + 3, unpackhi into 2i + 4 to 2i + 7.
    for (; i + 4 <= pairs; i += 4)
    {
        const auto even = _mm_mul_ps (g, _mm_loadu_ps (yi + i)), odd = _mm_mul_ps (g, _mm_loadu_ps (yr + i));
        _mm_storeu_ps (samples + 2 * i, _mm_unpacklo_ps (even, odd));
        _mm_storeu_ps (samples + 2 * i + 4, _mm_unpackhi_ps (even, odd));
    }
   #endif

    for (; i < pairs; ++i)
    {
        samples[2 * i] = gain * yi[i];
        samples[2 * i + 1] = gain * yr[i];
    }

    // An odd count takes its last sample from the even part of the next point; numSamples is then
    // at most 2 m - 1, so i stays below m.
    if ((numSamples & 1) != 0)
        samples[2 * i] = gain * yi[i];
}

void RealFftSet::transformBitReversed (int order, float* re, float* im) const noexcept
{
    const int n = 1 << order;

    // Order 1, from the smallest real size, is a single butterfly; order 0 is left as it is.
    if (n < 4)
    {
        if (n == 2)
        {
            const float ar = re[0], ai = im[0];
            re[0] = ar + re[1];
            im[0] = ai + im[1];
            re[1] = ar - re[1];
            im[1] = ai - im[1];
        }

        return;
    }

    // The first two radix-2 passes as one of radix 4 on each run of four points; the second
    // pass's twiddles are 1 and -i.
    int b = 0;

   #if SHARDEX_FFT_IN_SSE2
    // Sixteen points as four runs of four: after the transpose each register holds one position of
    // all four runs, so the radix-4 step runs on four runs at once, and the second transpose
    // restores the layout.
    for (; b + 16 <= n; b += 16)
    {
        auto r0 = _mm_loadu_ps (re + b), r1 = _mm_loadu_ps (re + b + 4), r2 = _mm_loadu_ps (re + b + 8), r3 = _mm_loadu_ps (re + b + 12);
        auto i0 = _mm_loadu_ps (im + b), i1 = _mm_loadu_ps (im + b + 4), i2 = _mm_loadu_ps (im + b + 8), i3 = _mm_loadu_ps (im + b + 12);
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        _MM_TRANSPOSE4_PS (i0, i1, i2, i3);
        const auto s0r = _mm_add_ps (r0, r1), s0i = _mm_add_ps (i0, i1);
        const auto d0r = _mm_sub_ps (r0, r1), d0i = _mm_sub_ps (i0, i1);
        const auto s1r = _mm_add_ps (r2, r3), s1i = _mm_add_ps (i2, i3);
        const auto d1r = _mm_sub_ps (r2, r3), d1i = _mm_sub_ps (i2, i3);
        r0 = _mm_add_ps (s0r, s1r);
        i0 = _mm_add_ps (s0i, s1i);
        r2 = _mm_sub_ps (s0r, s1r);
        i2 = _mm_sub_ps (s0i, s1i);
        // out1 = d0 - i d1 and out3 = d0 + i d1: the twiddle -i is applied by exchanging the
        // parts.
        r1 = _mm_add_ps (d0r, d1i);
        i1 = _mm_sub_ps (d0i, d1r);
        r3 = _mm_sub_ps (d0r, d1i);
        i3 = _mm_add_ps (d0i, d1r);
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        _MM_TRANSPOSE4_PS (i0, i1, i2, i3);
        _mm_storeu_ps (re + b, r0);
        _mm_storeu_ps (re + b + 4, r1);
        _mm_storeu_ps (re + b + 8, r2);
        _mm_storeu_ps (re + b + 12, r3);
        _mm_storeu_ps (im + b, i0);
        _mm_storeu_ps (im + b + 4, i1);
        _mm_storeu_ps (im + b + 8, i2);
        _mm_storeu_ps (im + b + 12, i3);
    }
   #endif

    // n is a power of two of at least 4, so the runs of four cover it exactly.
    for (; b < n; b += 4)
    {
        const float s0r = re[b] + re[b + 1], s0i = im[b] + im[b + 1];
        const float d0r = re[b] - re[b + 1], d0i = im[b] - im[b + 1];
        const float s1r = re[b + 2] + re[b + 3], s1i = im[b + 2] + im[b + 3];
        const float d1r = re[b + 2] - re[b + 3], d1i = im[b + 2] - im[b + 3];
        re[b] = s0r + s1r;
        im[b] = s0i + s1i;
        re[b + 2] = s0r - s1r;
        im[b + 2] = s0i - s1i;
        re[b + 1] = d0r + d1i;
        im[b + 1] = d0i - d1r;
        re[b + 3] = d0r - d1i;
        im[b + 3] = d0i + d1r;
    }

    // The remaining radix-2 passes, each joining pairs of transforms of half-span h: two at a
    // time while they fit (the same butterflies in the same order on four points held in
    // registers, which reads and writes memory half as often), then the last alone.
    const auto* cosines = passCos.data();
    const auto* sines = passSin.data();
    int h = 4;

    // Passes h and 2 h together on four points spaced h apart. x0, x1 and x2, x3 take the twiddle
    // of half-span h; then x0, x2 and x1, x3 take those of half-span 2 h, at 2 h + j and 3 h + j.
    // Example: n = 16 runs h = 4 and 8 here and nothing after; n = 8 skips this loop and does h =
    // 4 below.
    for (; 4 * h <= n; h *= 4)
    {
        for (int g = 0; g < n; g += 4 * h)
        {
            auto* r0 = re + g; auto* i0 = im + g;
            auto* r1 = r0 + h; auto* i1 = i0 + h;
            auto* r2 = r1 + h; auto* i2 = i1 + h;
            auto* r3 = r2 + h; auto* i3 = i2 + h;
            int j = 0;

           #if SHARDEX_FFT_IN_SSE2
            // h is a power of two of at least 4 here, so this loop ends at h exactly and the
            // scalar loop below has nothing left.
            for (; j < h; j += 4)
            {
                auto x0r = _mm_loadu_ps (r0 + j), x0i = _mm_loadu_ps (i0 + j);
                auto x1r = _mm_loadu_ps (r1 + j), x1i = _mm_loadu_ps (i1 + j);
                auto x2r = _mm_loadu_ps (r2 + j), x2i = _mm_loadu_ps (i2 + j);
                auto x3r = _mm_loadu_ps (r3 + j), x3i = _mm_loadu_ps (i3 + j);
                const auto c = _mm_loadu_ps (cosines + h + j), s = _mm_loadu_ps (sines + h + j);
                butterflyFour (x0r, x0i, x1r, x1i, c, s);
                butterflyFour (x2r, x2i, x3r, x3i, c, s);
                butterflyFour (x0r, x0i, x2r, x2i, _mm_loadu_ps (cosines + 2 * h + j), _mm_loadu_ps (sines + 2 * h + j));
                butterflyFour (x1r, x1i, x3r, x3i, _mm_loadu_ps (cosines + 3 * h + j), _mm_loadu_ps (sines + 3 * h + j));
                _mm_storeu_ps (r0 + j, x0r); _mm_storeu_ps (i0 + j, x0i);
                _mm_storeu_ps (r1 + j, x1r); _mm_storeu_ps (i1 + j, x1i);
                _mm_storeu_ps (r2 + j, x2r); _mm_storeu_ps (i2 + j, x2i);
                _mm_storeu_ps (r3 + j, x3r); _mm_storeu_ps (i3 + j, x3i);
            }
           #endif

            for (; j < h; ++j)
            {
                float x0r = r0[j], x0i = i0[j], x1r = r1[j], x1i = i1[j];
                float x2r = r2[j], x2i = i2[j], x3r = r3[j], x3i = i3[j];
                butterflyOne (x0r, x0i, x1r, x1i, cosines[h + j], sines[h + j]);
                butterflyOne (x2r, x2i, x3r, x3i, cosines[h + j], sines[h + j]);
                butterflyOne (x0r, x0i, x2r, x2i, cosines[2 * h + j], sines[2 * h + j]);
                butterflyOne (x1r, x1i, x3r, x3i, cosines[3 * h + j], sines[3 * h + j]);
                r0[j] = x0r; i0[j] = x0i; r1[j] = x1r; i1[j] = x1i;
                r2[j] = x2r; i2[j] = x2i; r3[j] = x3r; i3[j] = x3i;
            }
        }
    }

    // Left over only when the number of passes after the first two is odd.
    if (h < n)
    {
        for (int g = 0; g < n; g += 2 * h)
        {
            auto* ar = re + g;
            auto* ai = im + g;
            auto* br = re + g + h;
            auto* bi = im + g + h;
            int j = 0;

           #if SHARDEX_FFT_IN_SSE2
            for (; j < h; j += 4)
            {
                auto yr = _mm_loadu_ps (ar + j), yi = _mm_loadu_ps (ai + j);
                auto xr = _mm_loadu_ps (br + j), xi = _mm_loadu_ps (bi + j);
                butterflyFour (yr, yi, xr, xi, _mm_loadu_ps (cosines + h + j), _mm_loadu_ps (sines + h + j));
                _mm_storeu_ps (ar + j, yr);
                _mm_storeu_ps (ai + j, yi);
                _mm_storeu_ps (br + j, xr);
                _mm_storeu_ps (bi + j, xi);
            }
           #endif

            for (; j < h; ++j)
                butterflyOne (ar[j], ai[j], br[j], bi[j], cosines[h + j], sines[h + j]);
        }
    }
}
