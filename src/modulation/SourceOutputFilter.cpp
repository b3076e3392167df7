#include "modulation/SourceOutputFilter.h"

namespace qz
{
void SourceOutputFilter::setSampleRate (float sampleRate)
{
    // The cut-off must stay below Nyquist: at absurdly low rates the filter would turn unstable.
    const auto rate = juce::jmax (1.0f, sampleRate);

    if (rate == preparedRate)
        return;

    const auto cutOff = juce::jmin (1000.0f, rate * 0.45f);
    const auto coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (rate, cutOff);
    const auto* raw = coefficients->getRawCoefficients();  // b0, b1, a1, normalised by a0
    b0 = raw[0];
    b1 = raw[1];
    a1 = raw[2];
    preparedRate = rate;
}

void SourceOutputFilter::finishBlock (float* samples, int numSamples) noexcept
{
    juce::dsp::util::snapToZero (state);
    juce::FloatVectorOperations::clip (samples, samples, -1.0f, 1.0f, numSamples);
}

void SourceOutputFilter::process (float* samples, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    if (hasRate())
        for (int i = 0; i < numSamples; ++i)
            samples[i] = step (samples[i]);

    finishBlock (samples, numSamples);
}

void SourceOutputFilter::processPair (SourceOutputFilter& first, float* firstSamples,
                                      SourceOutputFilter& second, float* secondSamples, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    if (! (first.hasRate() && second.hasRate()))
    {
        first.process (firstSamples, numSamples);
        second.process (secondSamples, numSamples);
        return;
    }

    // Local copies: the samples written could otherwise alias the states.
    auto a = first, b = second;

    for (int i = 0; i < numSamples; ++i)
    {
        firstSamples[i] = a.step (firstSamples[i]);
        secondSamples[i] = b.step (secondSamples[i]);
    }

    first.state = a.state;
    second.state = b.state;
    first.finishBlock (firstSamples, numSamples);
    second.finishBlock (secondSamples, numSamples);
}
}
