#include "engine/HilbertTransformer.h"

#include <cmath>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_HILBERT_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_HILBERT_IN_SSE2 0
#endif

namespace
{
constexpr std::array<double, HilbertTransformer::numSections> inPhasePoles { 0.3609, 2.7412, 11.1573, 44.7581, 179.6242, 798.4578 };
constexpr std::array<double, HilbertTransformer::numSections> quadraturePoles { 1.2524, 5.5671, 22.3423, 89.6271, 364.7914, 2770.1114 };

/** (a - 1) / (a + 1) with a = p * 15 pi / rate: the bilinear map of the pole onto the unit
    disc. Without a usable rate the section is a plain one-sample delay (coefficient 0). */
double coefficientFor (double pole, float sampleRate) noexcept
{
    if (! (sampleRate > 0.0f) || ! std::isfinite (sampleRate))
        return 0.0;

    const auto a = pole * 47.123889803846893 / (double) sampleRate;
    return (a - 1.0) / (a + 1.0);
}

using Sections = std::array<double, HilbertTransformer::numSections>;

/** A decaying state would otherwise sink into denormals during silence. */
inline double flushTiny (double state) noexcept
{
    return std::abs (state) < 1.0e-30 ? 0.0 : state;
}

#if SHARDEX_HILBERT_IN_SSE2
/** Both cascades of sections (c + z^-1) / (1 + c z^-1), the sample rounded to float between
    sections. The in-phase and the quadrature cascade run side by side in the two lanes of one
    register: the same operations in the same order as one cascade at a time, so the same
    numbers, at half the instructions. */
void runCascades (float* inPhase, float* quadrature, int numSamples, const Sections& ci, Sections& si,
                  const Sections& cq, Sections& sq) noexcept
{
    constexpr auto sections = (size_t) HilbertTransformer::numSections;
    __m128d c[sections], s[sections];

    for (size_t k = 0; k < sections; ++k)
    {
        c[k] = _mm_set_pd (cq[k], ci[k]);
        s[k] = _mm_set_pd (sq[k], si[k]);
    }

    for (int n = 0; n < numSamples; ++n)
    {
        auto x = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (inPhase + n), _mm_load_ss (quadrature + n)));
        auto y = _mm_setzero_ps();

        for (size_t k = 0; k < sections; ++k)
        {
            const auto w = _mm_sub_pd (x, _mm_mul_pd (c[k], s[k]));
            y = _mm_cvtpd_ps (_mm_add_pd (s[k], _mm_mul_pd (c[k], w)));
            x = _mm_cvtps_pd (y);
            s[k] = w;
        }

        _mm_store_ss (inPhase + n, y);
        _mm_store_ss (quadrature + n, _mm_shuffle_ps (y, y, 1));
    }

    for (size_t k = 0; k < sections; ++k)
    {
        si[k] = flushTiny (_mm_cvtsd_f64 (s[k]));
        sq[k] = flushTiny (_mm_cvtsd_f64 (_mm_unpackhi_pd (s[k], s[k])));
    }
}
#else
/** Both cascades of sections (c + z^-1) / (1 + c z^-1), the sample rounded to float between
    sections. Running them sample by sample gives the same numbers as running each section
    over the whole block in turn, but lets the twelve independent state recurrences overlap. */
void runCascades (float* inPhase, float* quadrature, int numSamples, const Sections& ci, Sections& si,
                  const Sections& cq, Sections& sq) noexcept
{
    constexpr auto sections = (size_t) HilbertTransformer::numSections;
    auto statesI = si, statesQ = sq;

    for (int n = 0; n < numSamples; ++n)
    {
        auto xi = inPhase[n];
        auto xq = quadrature[n];

        for (size_t k = 0; k < sections; ++k)
        {
            const auto wi = (double) xi - ci[k] * statesI[k];
            xi = (float) (statesI[k] + ci[k] * wi);
            statesI[k] = wi;

            const auto wq = (double) xq - cq[k] * statesQ[k];
            xq = (float) (statesQ[k] + cq[k] * wq);
            statesQ[k] = wq;
        }

        inPhase[n] = xi;
        quadrature[n] = xq;
    }

    for (size_t k = 0; k < sections; ++k)
    {
        si[k] = flushTiny (statesI[k]);
        sq[k] = flushTiny (statesQ[k]);
    }
}
#endif
}

void HilbertTransformer::clearStates() noexcept
{
    inPhaseStates.fill (0.0);
    quadratureStates.fill (0.0);
}

void HilbertTransformer::design (float newSampleRate) noexcept
{
    clearStates();

    if (newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;

        for (size_t i = 0; i < (size_t) numSections; ++i)
        {
            inPhaseCoefficients[i] = coefficientFor (inPhasePoles[i], sampleRate);
            quadratureCoefficients[i] = coefficientFor (quadraturePoles[i], sampleRate);
        }
    }
}

void HilbertTransformer::process (float* inPhase, float* quadrature, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    runCascades (inPhase, quadrature, numSamples, inPhaseCoefficients, inPhaseStates, quadratureCoefficients, quadratureStates);
}
