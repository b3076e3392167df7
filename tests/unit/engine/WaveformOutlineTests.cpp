// The outline of a table's samples drawn as thumbnails and waveform views.

#include "engine/WaveformOutline.h"

#include <gtest/gtest.h>

#include <vector>

// Two columns of a four-sample table, then the two inputs that leave nothing to draw.
TEST (WaveformOutline, OutlinesMaximaThenMinimaInABox)
{
    juce::Path path;
    const float samples[] = { 1.0f, -1.0f, 0.5f, -0.5f };
    // Column 0 takes the samples 1 and -1, column 1 takes 0.5 and -0.5, and at height 25 each unit
    // of sample moves a point 11 pixels away from the middle.
    createWaveformOutlinePath (path, samples, 4, 2, 25.0f);

    // y0 = 12 (12.5 rounds to even); columns of two samples.
    juce::Path::Iterator it (path);
    // Only the ends of the move and line elements are kept, because a closePath element carries no
    // point of its own.
    std::vector<juce::Point<float>> points;
    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath)
            points.push_back ({ it.x1, it.y1 });

    ASSERT_EQ (points.size(), 4u);
    // The top edge runs left to right through each column's maximum: 10.5 - 11 = -0.5, then 10.5 -
    // 5.5 = 5. The bottom edge comes back right to left through the minima: 19, then 24.5.
    EXPECT_EQ (points[0], juce::Point<float> (0.0f, 12.0f - 1.5f - 1.0f * 11.0f));
    EXPECT_EQ (points[1], juce::Point<float> (1.0f, 12.0f - 1.5f - 0.5f * 11.0f));
    EXPECT_EQ (points[2], juce::Point<float> (1.0f, 12.0f + 1.5f + 0.5f * 11.0f));
    EXPECT_EQ (points[3], juce::Point<float> (0.0f, 12.0f + 1.5f + 1.0f * 11.0f));

    // The same path that held four points comes back empty, so each call replaces the path's
    // contents rather than adding to them.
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
    // Three samples are spread over 50 columns, and the outline still spans x from 0 to 49.
    createWaveformOutlinePath (path, samples, 3, 50, 25.0f);

    auto bounds = path.getBounds();
    // The largest real sample, 0.5, bounds the outline at 5 and 19. The guard of 100 would reach
    // about 1100 pixels beyond the middle.
    EXPECT_GE (bounds.getY(), 12.0f - 1.5f - 0.5f * 11.0f - 0.001f);
    EXPECT_LE (bounds.getBottom(), 12.0f + 1.5f + 0.5f * 11.0f + 0.001f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 49.0f);
}

// Each column's slice, its maximum along the top and its minimum back along the bottom.
TEST (WaveformOutline, ColumnsTakeTheExtremesOfTheirSlices)
{
    // One outline to draw, together with the maximum and minimum each of its columns must trace.
    struct Case
    {
        const char* what;
        std::vector<float> samples;
        int columns;
        float height;
        std::vector<float> hi, lo;   // expected extremes per column
    };

    // A rising ramp: slice i (40 samples from roundToInt (i x 40.96)) has its minimum at its
    // start and its maximum 39 samples on.
    std::vector<float> ramp (2048);
    std::vector<float> rampHi, rampLo;

    for (int k = 0; k < 2048; ++k)
        ramp[(size_t) k] = (float) k / 2048.0f;

    for (int i = 0; i < 50; ++i)
    {
        // For column 1, roundToInt (40.96) = 41, so its extremes are ramp[41] and ramp[80]. Column
        // 49 starts at 2007 and ends at 2046, inside the 2048 samples.
        const auto start = juce::roundToInt ((float) i * 40.96f);
        rampLo.push_back (ramp[(size_t) start]);
        rampHi.push_back (ramp[(size_t) start + 39]);
    }

    const Case cases[] = {
        { "silence at 50 x 25: the band from 10.5 to 13.5", std::vector<float> (2048, 0.0f), 50, 25.0f,
          std::vector<float> (50, 0.0f), std::vector<float> (50, 0.0f) },
        { "one column: every sample", { 0.25f, -1.0f, 0.5f, 0.0f }, 1, 25.0f, { 0.5f }, { -1.0f } },
        { "2048 samples on 50 columns", ramp, 50, 25.0f, rampHi, rampLo },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Path path;
        createWaveformOutlinePath (path, c.samples.data(), (int) c.samples.size(), c.columns, c.height);

        // At height 25 the middle is 12 and the scale k is -11. The top sits 1.5 pixels above the
        // middle and the bottom 1.5 below it, so silence still draws a band 3 pixels tall.
        const auto middle = (float) juce::roundToInt (c.height * 0.5f), k = 1.0f - middle;
        std::vector<juce::Point<float>> expected;

        for (int i = 0; i < c.columns; ++i)
            expected.push_back ({ (float) i, middle - 1.5f + k * c.hi[(size_t) i] });

        // Counts down from columns - 1 to 0, so the expected bottom edge runs back towards x = 0.
        for (int i = c.columns; --i >= 0;)
            expected.push_back ({ (float) i, middle + 1.5f + k * c.lo[(size_t) i] });

        juce::Path::Iterator it (path);
        std::vector<juce::Point<float>> points;
        bool closed = false;

        while (it.next())
            if (it.elementType == juce::Path::Iterator::closePath)
                closed = true;
            else
                points.push_back ({ it.x1, it.y1 });

        EXPECT_TRUE (closed);
        ASSERT_EQ (points.size(), expected.size());

        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_FLOAT_EQ (points[i].x, expected[i].x) << i;
            // y comes from float arithmetic on scaled samples, so it is compared within 1e-4
            // rather than exactly.
            EXPECT_NEAR (points[i].y, expected[i].y, 1.0e-4f) << i;
        }
    }

    juce::Path band;
    const std::vector<float> zeros (2048, 0.0f);
    createWaveformOutlinePath (band, zeros.data(), 2048, 50, 25.0f);
    // Silence on 50 columns gives x from 0 to 49 and y from 10.5 to 13.5, a band 49 wide and 3
    // tall.
    EXPECT_EQ (band.getBounds(), juce::Rectangle<float> (0.0f, 10.5f, 49.0f, 3.0f));
}
