#include "engine/FilterKernels.h"

#include <cmath>

//==============================================================================
void LadderCoefficients::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    inverseSampleRate = newSampleRate > 0.0f ? 1.0f / newSampleRate : 0.0f;
    setCutoff (requestedCutoff, true);
}

bool LadderCoefficients::setCutoff (float frequencyHz, bool force) noexcept
{
    if (frequencyHz == requestedCutoff && ! force)
        return false;

    requestedCutoff = frequencyHz;
    cutoff = corvel::safeCutoff (frequencyHz, sampleRate);
    updateStage();
    return true;
}

bool LadderCoefficients::setResonance (float amount) noexcept
{
    amount = corvel::safeResonance (amount);

    if (amount == resonance)
        return false;

    resonance = amount;
    k = 3.99999f * amount;
    inputGain = 1.0f / (1.0f + k);
    outputGain = squareOutputGain ? (1.0f + k) * (1.0f + k) : 1.0f + k;
    return true;
}

void LadderCoefficients::updateStage() noexcept
{
    const auto t2 = 2.0f * std::tan (inverseSampleRate * 3.1415927f * cutoff);
    G = t2 / (2.0f + t2);
    B = (t2 - 2.0f) / (t2 + 2.0f);
}

//==============================================================================
LadderFilter::LadderFilter (bool squareOutputGain)
{
    coefficients.squareOutputGain = squareOutputGain;
}

void LadderFilter::prepare (int, float sampleRate)
{
    if (sampleRate != coefficients.sampleRate)
    {
        coefficients.setSampleRate (sampleRate);
        updateNormaliser();
    }

    reset();
}

void LadderFilter::reset()
{
    s1 = s2 = s3 = s4 = 0.0f;
}

void LadderFilter::setCutoff (float frequencyHz, bool force) noexcept
{
    if (coefficients.setCutoff (frequencyHz, force))
        updateNormaliser();
}

void LadderFilter::setResonance (float amount) noexcept
{
    if (coefficients.setResonance (amount))
        updateNormaliser();
}

//==============================================================================
void ShardexLowPassFilter::updateNormaliser() noexcept
{
    const auto G = coefficients.G;
    G4 = G * G * G * G;
    normaliser = 1.0f / (1.0f + coefficients.k * G4);
}

float ShardexLowPassFilter::step (float x) noexcept
{
    const auto G = coefficients.G, B = coefficients.B, k = coefficients.k;
    const auto in = x * coefficients.inputGain;

    // The four stages with feedback solved for this sample's output.
    const auto y4 = (G4 * in + G * G * G * s1 + G * G * s2 + G * s3 + s4) * normaliser;
    const auto u = in - k * y4;

    const auto y1 = s1 + G * u;
    s1 = saturate (G * u - B * y1);
    const auto y2 = s2 + G * y1;
    s2 = G * y1 - B * y2;
    const auto y3 = s3 + G * y2;
    s3 = saturate (G * y2 - B * y3);
    s4 = G * y3 - B * y4;

    return y4 * coefficients.outputGain;
}

void ShardexLowPassFilter::process (float* samples, int numSamples) noexcept
{
    // The same steps as step(), on local copies: the samples written could otherwise alias
    // the members, and the compiler would reload and recompute them every sample.
    const auto G = coefficients.G, B = coefficients.B, k = coefficients.k;
    const auto inputGain = coefficients.inputGain, outputGain = coefficients.outputGain;
    const auto g4 = G4, norm = normaliser, GGG = G * G * G, GG = G * G;
    const auto sat = saturate;
    auto a1 = s1, a2 = s2, a3 = s3, a4 = s4;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto in = samples[i] * inputGain;
        const auto y4 = (g4 * in + GGG * a1 + GG * a2 + G * a3 + a4) * norm;
        const auto u = in - k * y4;

        const auto y1 = a1 + G * u;
        a1 = sat (G * u - B * y1);
        const auto y2 = a2 + G * y1;
        a2 = G * y1 - B * y2;
        const auto y3 = a3 + G * y2;
        a3 = sat (G * y2 - B * y3);
        a4 = G * y3 - B * y4;

        samples[i] = y4 * outputGain;
    }

    s1 = a1;
    s2 = a2;
    s3 = a3;
    s4 = a4;
}

float ShardexLowPassFilter::processSample (float sample) noexcept
{
    return step (sample);
}

//==============================================================================
ShardexHiPassFilter::ShardexHiPassFilter (bool squareOutputGain) : LadderFilter (squareOutputGain)
{
    updateNormaliser();
}

void ShardexHiPassFilter::updateNormaliser() noexcept
{
    H = 1.0f - coefficients.G;
    H2 = H * H;
    H3 = H2 * H;
    H4 = H3 * H;
    normaliser = 1.0f / (1.0f + coefficients.k * H4);
}

float ShardexHiPassFilter::step (float x) noexcept
{
    const auto G = coefficients.G, B = coefficients.B, k = coefficients.k;
    const auto in = x * coefficients.inputGain;

    const auto h4 = (H4 * in - H3 * s1 - H2 * s2 - H * s3 - s4) * normaliser;
    const auto u = in - k * h4;

    const auto l1 = s1 + G * u;
    s1 = saturate (G * u - B * l1);
    const auto h1 = u - l1;
    const auto l2 = s2 + G * h1;
    s2 = G * h1 - B * l2;
    const auto h2 = h1 - l2;
    const auto l3 = s3 + G * h2;
    s3 = saturate (G * h2 - B * l3);
    const auto h3 = h2 - l3;
    const auto l4 = s4 + G * h3;
    s4 = G * h3 - B * l4;

    return h4 * coefficients.outputGain;
}

void ShardexHiPassFilter::process (float* samples, int numSamples) noexcept
{
    // As step(), on local copies (see the low-pass).
    const auto G = coefficients.G, B = coefficients.B, k = coefficients.k;
    const auto inputGain = coefficients.inputGain, outputGain = coefficients.outputGain;
    const auto h4c = H4, h3c = H3, h2c = H2, hc = H, norm = normaliser;
    const auto sat = saturate;
    auto a1 = s1, a2 = s2, a3 = s3, a4 = s4;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto in = samples[i] * inputGain;
        const auto h4 = (h4c * in - h3c * a1 - h2c * a2 - hc * a3 - a4) * norm;
        const auto u = in - k * h4;

        const auto l1 = a1 + G * u;
        a1 = sat (G * u - B * l1);
        const auto h1 = u - l1;
        const auto l2 = a2 + G * h1;
        a2 = G * h1 - B * l2;
        const auto h2 = h1 - l2;
        const auto l3 = a3 + G * h2;
        a3 = sat (G * h2 - B * l3);
        const auto h3 = h2 - l3;
        const auto l4 = a4 + G * h3;
        a4 = G * h3 - B * l4;

        samples[i] = h4 * outputGain;
    }

    s1 = a1;
    s2 = a2;
    s3 = a3;
    s4 = a4;
}

float ShardexHiPassFilter::processSample (float sample) noexcept
{
    return step (sample);
}

//==============================================================================
ShardexBandPassFilter::ShardexBandPassFilter()
{
    filter.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
}

void ShardexBandPassFilter::prepare (int maximumBlockSize, float newSampleRate)
{
    filter.prepare ({ (double) newSampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), 1 });

    if (newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        dirty = true;
    }
}

void ShardexBandPassFilter::reset()
{
    filter.reset();
}

void ShardexBandPassFilter::setCutoff (float frequencyHz, bool force) noexcept
{
    if (frequencyHz != cutoff || force)
    {
        cutoff = frequencyHz;
        dirty = true;
    }
}

void ShardexBandPassFilter::setResonance (float amount) noexcept
{
    const auto newQ = minimumQ + (maximumQ - minimumQ) * corvel::safeResonance (amount);

    if (newQ != Q)
    {
        Q = newQ;
        dirty = true;
    }
}

void ShardexBandPassFilter::updateIfDirty() noexcept
{
    // Without a sample rate the core keeps the coefficients it was built with.
    if (! dirty || sampleRate <= 0.0f)
        return;

    const auto f = corvel::safeCutoff (cutoff, sampleRate);

    if (f != filter.getCutoffFrequency())
        filter.setCutoffFrequency (f);

    if (Q != filter.getResonance())
        filter.setResonance (Q);

    dirty = false;
}

void ShardexBandPassFilter::process (float* samples, int numSamples) noexcept
{
    updateIfDirty();

    for (int i = 0; i < numSamples; ++i)
        samples[i] = saturate (samples[i]);

    for (int i = 0; i < numSamples; ++i)
        samples[i] = filter.processSample (0, samples[i]);

    filter.snapToZero();
}

float ShardexBandPassFilter::processSample (float sample) noexcept
{
    updateIfDirty();
    return filter.processSample (0, saturate (sample));
}
