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

/** One allpass section (c + z^-1) / (1 + c z^-1) over the whole block. */
void runSection (float* samples, int numSamples, double c, double& state) noexcept
{
    auto s = state;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto w = (double) samples[i] - c * s;
        samples[i] = (float) (s + c * w);
        s = w;
    }

    // A decaying state would otherwise sink into denormals during silence.
    state = std::abs (s) < 1.0e-30 ? 0.0 : s;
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

    for (size_t i = 0; i < (size_t) numSections; ++i)
        runSection (inPhase, numSamples, inPhaseCoefficients[i], inPhaseStates[i]);

    for (size_t i = 0; i < (size_t) numSections; ++i)
        runSection (quadrature, numSamples, quadratureCoefficients[i], quadratureStates[i]);
}
