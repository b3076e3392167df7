#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace shardex::test
{
/** The complex amplitude of the component at `frequency` (a single-bin DFT, Goertzel-style),
    scaled so that a sine of amplitude A reads A. Exact, without leakage, when the range holds
    a whole number of periods: use ranges of one second and whole-hertz tones. */
inline std::complex<double> toneAt (const float* samples, int numSamples, double frequency, double sampleRate)
{
    std::complex<double> sum;
    const auto w = 2.0 * 3.14159265358979323846 * frequency / sampleRate;

    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * std::polar (1.0, -w * i);

    return sum * (2.0 / numSamples);
}

inline double levelAt (const float* samples, int numSamples, double frequency, double sampleRate)
{
    return std::abs (toneAt (samples, numSamples, frequency, sampleRate));
}

inline double decibels (double gain) { return 20.0 * std::log10 (gain + 1.0e-20); }

/** Phase of b relative to a, in degrees from -180 to 180. */
inline double phaseLeadDegrees (std::complex<double> a, std::complex<double> b)
{
    return std::arg (b / a) * 180.0 / 3.14159265358979323846;
}

inline std::vector<float> sineWave (double frequency, double sampleRate, int numSamples, double amplitude = 1.0, double phase = 0.0)
{
    std::vector<float> out ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = (float) (amplitude * std::sin (2.0 * 3.14159265358979323846 * frequency * i / sampleRate + phase));

    return out;
}
}
