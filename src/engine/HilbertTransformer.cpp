#include "engine/HilbertTransformer.h"

#include <cmath>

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

/** Both cascades of sections (c + z^-1) / (1 + c z^-1), the sample rounded to float between
    sections. Running them sample by sample gives the same numbers as running each section
    over the whole block in turn, but lets the twelve independent state recurrences overlap. */
void runCascades (float* inPhase, float* quadrature, int numSamples,
                  const std::array<double, HilbertTransformer::numSections>& ci, std::array<double, HilbertTransformer::numSections>& si,
                  const std::array<double, HilbertTransformer::numSections>& cq, std::array<double, HilbertTransformer::numSections>& sq) noexcept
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

    // A decaying state would otherwise sink into denormals during silence.
    for (size_t k = 0; k < sections; ++k)
    {
        si[k] = std::abs (statesI[k]) < 1.0e-30 ? 0.0 : statesI[k];
        sq[k] = std::abs (statesQ[k]) < 1.0e-30 ? 0.0 : statesQ[k];
    }
}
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
