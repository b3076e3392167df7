// The outline of a table's samples drawn as thumbnails and waveform views.

#include "engine/WaveformOutline.h"

#include <gtest/gtest.h>

#include <vector>

TEST (WaveformOutline, OutlinesMaximaThenMinimaInABox)
{
    juce::Path path;
    const float samples[] = { 1.0f, -1.0f, 0.5f, -0.5f };
    createWaveformOutlinePath (path, samples, 4, 2, 25.0f);

    // y0 = 12 (12.5 rounds to even); columns of two samples.
    juce::Path::Iterator it (path);
    std::vector<juce::Point<float>> points;
    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath)
            points.push_back ({ it.x1, it.y1 });

    ASSERT_EQ (points.size(), 4u);
    EXPECT_EQ (points[0], juce::Point<float> (0.0f, 12.0f - 1.5f - 1.0f * 11.0f));
    EXPECT_EQ (points[1], juce::Point<float> (1.0f, 12.0f - 1.5f - 0.5f * 11.0f));
    EXPECT_EQ (points[2], juce::Point<float> (1.0f, 12.0f + 1.5f + 0.5f * 11.0f));
    EXPECT_EQ (points[3], juce::Point<float> (0.0f, 12.0f + 1.5f + 1.0f * 11.0f));

    createWaveformOutlinePath (path, samples, 0, 10, 25.0f);
    EXPECT_TRUE (path.isEmpty());
    createWaveformOutlinePath (path, samples, 4, 0, 25.0f);
    EXPECT_TRUE (path.isEmpty());
}

TEST (WaveformOutline, WiderThanTwiceTheSamplesReadsOnlyTheSamples)
{
    // A guard value right after the samples would show up in the outline if it were read.
    const float samples[] = { 0.5f, -0.5f, 0.25f, 100.0f };
    juce::Path path;
    createWaveformOutlinePath (path, samples, 3, 50, 25.0f);

    auto bounds = path.getBounds();
    EXPECT_GE (bounds.getY(), 12.0f - 1.5f - 0.5f * 11.0f - 0.001f);
    EXPECT_LE (bounds.getBottom(), 12.0f + 1.5f + 0.5f * 11.0f + 0.001f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 49.0f);
}
