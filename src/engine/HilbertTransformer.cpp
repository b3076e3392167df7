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
constexpr double tinyState = 1.0e-30;

inline double flushTiny (double state) noexcept
{
    return std::abs (state) < tinyState ? 0.0 : state;
}

#if SHARDEX_HILBERT_IN_SSE2
/** Both cascades of sections (c + z^-1) / (1 + c z^-1), the sample rounded to float between
    sections. The in-phase and the quadrature cascade run side by side in the two lanes of one
    register: the same operations in the same order as one cascade at a time, so the same
    numbers, at half the instructions.

    Section after section, a sample waits for the one before it at every step, and a processor
    would wait most of the time. So the sections work in rounds, each on a different sample:
    in round r, section k takes sample r - k, which the section before it finished in the round
    before. Each section still sees its samples in order, with the same numbers. */
class Cascades
{
public:
    static constexpr int sections = HilbertTransformer::numSections;
    /** Blocks shorter than this run sample after sample: every round would be a partial one. */
    static constexpr int shortestPipelined = sections - 1;

    /** The coefficients and states come in pairs, in-phase lane first. */
    Cascades (const float* inPhaseInputToUse, const float* quadratureInputToUse, float* inPhaseToUse,
              float* quadratureToUse, const double* pairedCoefficients, const double* pairedStates) noexcept
        : inPhaseInput (inPhaseInputToUse), quadratureInput (quadratureInputToUse),
          inPhase (inPhaseToUse), quadrature (quadratureToUse)
    {
        for (size_t k = 0; k < (size_t) sections; ++k)
        {
            c[k] = _mm_load_pd (pairedCoefficients + 2 * k);
            s[k] = _mm_load_pd (pairedStates + 2 * k);
        }
    }

    void runSampleBySample (int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
            sampleBySample<0, sections - 1> (n);
    }

    /** numSamples from shortestPipelined up. */
    void runInRounds (int numSamples) noexcept
    {
        // The first rounds fill the cascade, the last ones empty it.
        round<0, 0> (0);
        round<0, 1> (1);
        round<0, 2> (2);
        round<0, 3> (3);
        round<0, 4> (4);
        static_assert (sections == 6, "the rounds that fill and empty the cascade are written out");

        for (int r = sections - 1; r < numSamples; ++r)
            round<0, 5> (r);

        round<1, 5> (numSamples);
        round<2, 5> (numSamples + 1);
        round<3, 5> (numSamples + 2);
        round<4, 5> (numSamples + 3);
        round<5, 5> (numSamples + 4);
    }

    /** flushTiny on both lanes: a magnitude below the bound (a NaN is not) becomes +0. */
    void storeStates (double* pairedStates) const noexcept
    {
        const auto magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const auto tiny = _mm_set1_pd (tinyState);

        for (size_t k = 0; k < (size_t) sections; ++k)
            _mm_store_pd (pairedStates + 2 * k, _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (s[k], magnitude), tiny), s[k]));
    }

private:
    /** Section k on its sample: the input's at the first section, else the sample the
        section before it handed on; the last section writes the outputs. */
    template <int k>
    void section (int sample) noexcept
    {
        __m128d x;

        if constexpr (k == 0)
            x = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (inPhaseInput + sample), _mm_load_ss (quadratureInput + sample)));
        else
            x = pending[k];

        const auto w = _mm_sub_pd (x, _mm_mul_pd (c[k], s[k]));
        const auto y = _mm_cvtpd_ps (_mm_add_pd (s[k], _mm_mul_pd (c[k], w)));
        s[k] = w;

        if constexpr (k == sections - 1)
        {
            _mm_store_ss (inPhase + sample, y);
            _mm_store_ss (quadrature + sample, _mm_shuffle_ps (y, y, 1));
        }
        else
        {
            pending[k + 1] = _mm_cvtps_pd (y);
        }
    }

    /** The sections from first to last on one sample. */
    template <int first, int last>
    void sampleBySample (int sample) noexcept
    {
        section<first> (sample);

        if constexpr (first < last)
            sampleBySample<first + 1, last> (sample);
    }

    /** Round r of sections first to last, from the last back, so that each takes the sample
        waiting for it before the section ahead of it hands on the next one. */
    template <int first, int last>
    void round (int r) noexcept
    {
        section<last> (r - last);

        if constexpr (first < last)
            round<first, last - 1> (r);
    }

    const float* inPhaseInput;
    const float* quadratureInput;
    float* inPhase;
    float* quadrature;
    __m128d c[sections], s[sections], pending[sections];
};

void runCascades (const float* inPhaseInput, const float* quadratureInput, float* inPhase, float* quadrature, int numSamples,
                  const double* pairedCoefficients, double* pairedStates) noexcept
{
    Cascades cascades (inPhaseInput, quadratureInput, inPhase, quadrature, pairedCoefficients, pairedStates);

    if (numSamples < Cascades::shortestPipelined)
        cascades.runSampleBySample (numSamples);
    else
        cascades.runInRounds (numSamples);

    cascades.storeStates (pairedStates);
}
#else
/** Both cascades of sections (c + z^-1) / (1 + c z^-1), the sample rounded to float between
    sections. Running them sample by sample gives the same numbers as running each section
    over the whole block in turn, but lets the twelve independent state recurrences overlap. */
void runCascades (const float* inPhaseInput, const float* quadratureInput, float* inPhase, float* quadrature, int numSamples,
                  const double* pairedCoefficients, double* pairedStates) noexcept
{
    constexpr auto sections = (size_t) HilbertTransformer::numSections;
    Sections ci, cq, statesI, statesQ;

    for (size_t k = 0; k < sections; ++k)
    {
        ci[k] = pairedCoefficients[2 * k];
        cq[k] = pairedCoefficients[2 * k + 1];
        statesI[k] = pairedStates[2 * k];
        statesQ[k] = pairedStates[2 * k + 1];
    }

    for (int n = 0; n < numSamples; ++n)
    {
        auto xi = inPhaseInput[n];
        auto xq = quadratureInput[n];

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
        pairedStates[2 * k] = flushTiny (statesI[k]);
        pairedStates[2 * k + 1] = flushTiny (statesQ[k]);
    }
}
#endif
}

void HilbertTransformer::clearStates() noexcept
{
    pairedStates.fill (0.0);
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
            pairedCoefficients[2 * i] = inPhaseCoefficients[i];
            pairedCoefficients[2 * i + 1] = quadratureCoefficients[i];
        }
    }
}

void HilbertTransformer::process (float* inPhase, float* quadrature, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    runCascades (inPhase, quadrature, inPhase, quadrature, numSamples, pairedCoefficients.data(), pairedStates.data());
}

void HilbertTransformer::process (const float* input, float* inPhase, float* quadrature, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // A section writes each output sample after the first section has read that sample's
    // input, so an output may be the input itself.
    runCascades (input, input, inPhase, quadrature, numSamples, pairedCoefficients.data(), pairedStates.data());
}
