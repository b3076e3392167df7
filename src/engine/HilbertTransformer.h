#pragma once

#include <array>

/**
    Splits a signal into two whose phases differ by 90 degrees over the audio band: two
    cascades of six first-order allpass sections, the quadrature output leading the in-phase
    one. Both keep the input's magnitude at every frequency. One per audio channel.

    State and arithmetic are double precision; audio thread, no allocation.
*/
class HilbertTransformer
{
public:
    static constexpr int numSections = 6;

    /** Clears the states and, when the rate changed, recomputes the coefficients. */
    void design (float sampleRate) noexcept;

    /** On entry both blocks hold the same input; on return inPhase holds the in-phase output
        and quadrature the output that leads it by 90 degrees. */
    void process (float* inPhase, float* quadrature, int numSamples) noexcept;

    float getSampleRate() const noexcept { return sampleRate; }
    const std::array<double, numSections>& getInPhaseCoefficients() const noexcept { return inPhaseCoefficients; }
    const std::array<double, numSections>& getQuadratureCoefficients() const noexcept { return quadratureCoefficients; }

private:
    void clearStates() noexcept;

    float sampleRate = 0.0f;
    std::array<double, numSections> inPhaseCoefficients {}, inPhaseStates {};
    std::array<double, numSections> quadratureCoefficients {}, quadratureStates {};
};
