/*
 * Draws a waveform as a filled band. The samples are split into width columns, and each column
 * keeps its minimum and maximum. The path runs along the maxima from left to right, returns along
 * the minima and closes.
 */
#include "engine/WaveformOutline.h"

#include <cmath>
#include <vector>

void createWaveformOutlinePath (juce::Path& path, const float* samples, int numSamples, int width, float height)
{
    path.clear();

    if (samples == nullptr || numSamples <= 0 || width <= 0)
        return;

    // Rounded down: 1000 samples over 300 columns give 3 per column.
    const int perColumn = juce::jmax (1, numSamples / width);
    const float y0 = (float) std::nearbyint (height / 2.0f);
    // Scale maps ±1 to one pixel less than half the box, measured from the centre line.
    const float scale = y0 - 1.0f;

    std::vector<float> maxima ((size_t) width), minima ((size_t) width);

    for (int i = 0; i < width; ++i)
    {
        // Wider than the samples: columns share samples, and the last ones must not start
        // past the end.
        auto start = (int) std::nearbyint ((double) i * numSamples / width);
        start = juce::jlimit (0, numSamples - 1, start);
        const int count = juce::jmin (perColumn, numSamples - start);

        auto lowest = samples[start], highest = samples[start];

        for (int k = start + 1; k < start + count; ++k)
        {
            lowest = juce::jmin (lowest, samples[k]);
            highest = juce::jmax (highest, samples[k]);
        }

        minima[(size_t) i] = lowest;
        maxima[(size_t) i] = highest;
    }

    // The ±1.5 offsets keep the band 3 pixels tall, so a flat signal still shows.
    path.startNewSubPath (0.0f, y0 - 1.5f - maxima[0] * scale);

    for (int i = 1; i < width; ++i)
        path.lineTo ((float) i, y0 - 1.5f - maxima[(size_t) i] * scale);

    for (int i = width; --i >= 0;)
        path.lineTo ((float) i, y0 + 1.5f - minima[(size_t) i] * scale);

    path.closeSubPath();
}
