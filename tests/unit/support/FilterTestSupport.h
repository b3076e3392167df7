#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <vector>

namespace shardex::test
{
/** Uniform noise from -amplitude to amplitude, the same for the same seed. */
inline std::vector<float> makeNoise (int numSamples, float amplitude = 1.0f, juce::int64 seed = 1)
{
    juce::Random random (seed);
    std::vector<float> out ((size_t) numSamples);

    for (auto& v : out)
        v = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return out;
}

/**
    Gain of a filter for a steady sine: feeds `settleSamples` of the tone, then measures the
    output's component at the tone's frequency over `measureSamples` (correlation with sine and
    cosine, so other frequencies such as ringing at a resonance do not count).
    `process` filters a block in place.
*/
inline double measureToneGain (const std::function<void (float*, int)>& process, double sampleRate, double frequency,
                               float amplitude = 0.001f, int settleSamples = 48000, int measureSamples = 48000)
{
    constexpr int blockSize = 512;
    std::vector<float> block (blockSize);
    const auto total = settleSamples + measureSamples;
    const auto omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    double sinSum = 0.0, cosSum = 0.0;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);

        for (int i = 0; i < n; ++i)
            block[(size_t) i] = amplitude * (float) std::sin (omega * (start + i));

        process (block.data(), n);

        for (int i = 0; i < n; ++i)
        {
            const auto index = start + i;

            if (index >= settleSamples)
            {
                sinSum += block[(size_t) i] * std::sin (omega * index);
                cosSum += block[(size_t) i] * std::cos (omega * index);
            }
        }
    }

    return 2.0 * std::sqrt (sinSum * sinSum + cosSum * cosSum) / measureSamples / amplitude;
}

/** The sample rates a host may run the plug-in at. */
inline const std::vector<double>& hostSampleRates()
{
    static const std::vector<double> rates { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    return rates;
}
}
