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

    /** The same from an input of its own, which neither output needs to hold first (either
        may be the input itself): the numbers of the form above, without copying the input
        into both blocks. */
    void process (const float* input, float* inPhase, float* quadrature, int numSamples) noexcept;

    float getSampleRate() const noexcept { return sampleRate; }
    const std::array<double, numSections>& getInPhaseCoefficients() const noexcept { return inPhaseCoefficients; }
    const std::array<double, numSections>& getQuadratureCoefficients() const noexcept { return quadratureCoefficients; }

private:
    void clearStates() noexcept;

    float sampleRate = 0.0f;
    std::array<double, numSections> inPhaseCoefficients {}, quadratureCoefficients {};
    // Section by section, the in-phase cascade's value and then the quadrature one's: the two
    // lanes the cascades run in, loaded and stored as they are at every block.
    alignas (16) std::array<double, 2 * numSections> pairedCoefficients {}, pairedStates {};
};
