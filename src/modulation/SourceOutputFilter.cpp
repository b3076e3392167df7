#include "modulation/SourceOutputFilter.h"

namespace qz
{
void SourceOutputFilter::setSampleRate (float sampleRate)
{
    // The cut-off must stay below Nyquist: at absurdly low rates the filter would turn unstable.
    const auto rate = juce::jmax (1.0f, sampleRate);
    const auto cutOff = juce::jmin (1000.0f, rate * 0.45f);
    filter.coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (rate, cutOff);
}

void SourceOutputFilter::process (float* samples, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    float* channels[] = { samples };
    juce::dsp::AudioBlock<float> block (channels, 1, (size_t) numSamples);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
    juce::FloatVectorOperations::clip (samples, samples, -1.0f, 1.0f, numSamples);
}
}
