#include "unit/support/FilterTestSupport.h"

#include "modulation/SourceOutputFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

using namespace shardex::test;

namespace
{
/** JUCE's own first-order low-pass with the same coefficients, then the same clip. */
struct JuceReference
{
    explicit JuceReference (float rate)
    {
        filter.coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (rate, juce::jmin (1000.0f, rate * 0.45f));
    }

    void process (float* samples, int n)
    {
        float* channels[] = { samples };
        juce::dsp::AudioBlock<float> block (channels, 1, (size_t) n);
        filter.process (juce::dsp::ProcessContextReplacing<float> (block));
        juce::FloatVectorOperations::clip (samples, samples, -1.0f, 1.0f, n);
    }

    juce::dsp::IIR::Filter<float> filter;
};
}

// The source's output filter is JUCE's first-order low-pass to the bit, alone or with the
// other channel beside it, in blocks of any size; loud steps are clipped to -1..1.
TEST (SourceOutputFilter, MatchesJucesFirstOrderLowPassAloneAndInPairs)
{
    auto left = makeNoise (5000, 1.5f, 7), right = makeNoise (5000, 0.7f, 8);

    for (float rate : { 44100.0f, 96000.0f, 1000.0f })
    {
        JuceReference referenceLeft (rate), referenceRight (rate);
        qz::SourceOutputFilter alone, first, second;

        for (auto* f : { &alone, &first, &second })
            f->setSampleRate (rate);

        auto expectedL = left, expectedR = right, aloneL = left, pairL = left, pairR = right;
        juce::Random sizes (3);

        for (int start = 0; start < 5000;)
        {
            const auto n = juce::jmin (1 + sizes.nextInt (300), 5000 - start);
            referenceLeft.process (expectedL.data() + start, n);
            referenceRight.process (expectedR.data() + start, n);
            alone.process (aloneL.data() + start, n);
            qz::SourceOutputFilter::processPair (first, pairL.data() + start, second, pairR.data() + start, n);
            start += n;
        }

        EXPECT_EQ (aloneL, expectedL) << rate;
        EXPECT_EQ (pairL, expectedL) << rate;
        EXPECT_EQ (pairR, expectedR) << rate;
    }
}

TEST (SourceOutputFilter, WithoutARateItOnlyClips)
{
    std::vector<float> samples { 0.5f, -3.0f, 2.0f, -0.25f };
    qz::SourceOutputFilter filter;
    filter.process (samples.data(), 4);
    EXPECT_EQ (samples, (std::vector<float> { 0.5f, -1.0f, 1.0f, -0.25f }));
}

// A source rendered once for both channels leaves the right one unwritten: filterOutputs
// gives each channel what its own filter makes of the left's samples, whether the filters
// match (filtered once, then copied) or not (copied, then both filtered), to the bit.
TEST (SourceOutputFilter, TheRightChannelStillToCopyGetsItsOwnFiltersResult)
{
    struct Case
    {
        const char* name;
        float secondRate;
        int secondHistory;  // samples of other noise the second filter ran on first
    };

    const Case cases[] = { { "matching", 48000.0f, 0 }, { "other state", 48000.0f, 300 },
                           { "other rate", 44100.0f, 0 }, { "second without rate", 0.0f, 0 } };

    for (const auto& c : cases)
    {
        for (int n : { 1, 3, 16, 37 })
        {
            std::array<qz::SourceOutputFilter, 2> filters, expectedFilters;
            filters[0].setSampleRate (48000.0f);

            if (c.secondRate > 0.0f)
                filters[1].setSampleRate (c.secondRate);

            auto history = makeNoise (juce::jmax (1, c.secondHistory), 0.8f, 5);

            if (c.secondHistory > 0)
                filters[1].process (history.data(), c.secondHistory);

            expectedFilters = filters;
            const auto input = makeNoise (n + 4, 1.4f, 9 + n);
            auto expectedLeft = input, expectedRight = input;
            expectedFilters[0].process (expectedLeft.data() + 4, n);
            expectedFilters[1].process (expectedRight.data() + 4, n);

            auto left = input;
            std::vector<float> right ((size_t) n + 4, 123.0f);  // what the right channel held before
            float* outputs[] = { left.data(), right.data() };
            qz::filterOutputs (filters, outputs, 4, n, 2, true);

            EXPECT_EQ (0, std::memcmp (left.data() + 4, expectedLeft.data() + 4, sizeof (float) * (size_t) n)) << c.name << ", " << n;
            EXPECT_EQ (0, std::memcmp (right.data() + 4, expectedRight.data() + 4, sizeof (float) * (size_t) n)) << c.name << ", " << n;
            EXPECT_TRUE (std::all_of (right.begin(), right.begin() + 4, [] (float x) { return x == 123.0f; })) << c.name;
            EXPECT_TRUE (filters[0].matches (expectedFilters[0])) << c.name << ", " << n;
            EXPECT_TRUE (filters[1].matches (expectedFilters[1])) << c.name << ", " << n;
        }
    }
}

namespace
{
/** A step sequencer's kind of output: levels held for a few hundred samples, some beyond the
    clip, a negative zero among them. */
std::vector<float> makeHeldLevels (int length, int seed)
{
    std::vector<float> samples ((size_t) length);
    juce::Random random (seed);
    const float levels[] = { 0.0f, -0.0f, 1.0f, 0.25f, 1.75f, -1.5f, 0.6f };

    for (int i = 0; i < length;)
    {
        const auto level = levels[random.nextInt (7)];
        const auto run = 50 + random.nextInt (900);

        for (int k = 0; k < run && i < length; ++k)
            samples[(size_t) i++] = level;
    }

    return samples;
}
}

// A batch runs its filters side by side, or fills a block its filter has settled on: each
// channel's output and state are what its own filter gives to the bit, for any number of
// channels, any block sizes, on noise and on held levels.
TEST (SourceOutputFilter, ABatchGivesEachChannelItsOwnFiltersResult)
{
    constexpr int length = 6000;

    for (auto held : { false, true })
    {
        for (int numJobs : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 17 })
        {
            std::vector<std::vector<float>> expected, batched;
            std::vector<qz::SourceOutputFilter> alone ((size_t) numJobs), inBatch ((size_t) numJobs);

            for (int j = 0; j < numJobs; ++j)
            {
                // Some channels hold levels and others are noise, in one batch.
                expected.push_back (held && j % 3 != 1 ? makeHeldLevels (length, 40 + j) : makeNoise (length, 1.5f, 20 + j));
                batched.push_back (expected.back());
                alone[(size_t) j].setSampleRate (44100.0f + 1000.0f * (float) j);
                inBatch[(size_t) j].setSampleRate (44100.0f + 1000.0f * (float) j);
            }

            juce::Random sizes ((juce::int64) numJobs);
            std::vector<qz::SourceOutputFilter::Job> jobs ((size_t) numJobs);
            auto settledBlocks = 0;

            for (int start = 0; start < length;)
            {
                const auto n = juce::jmin (1 + sizes.nextInt (300), length - start);

                for (int j = 0; j < numJobs; ++j)
                {
                    const auto* block = expected[(size_t) j].data() + start;
                    settledBlocks += std::all_of (block, block + n, [&] (float x) { return x == block[0]; })
                                  && alone[(size_t) j].isSettledAt (block[0]);
                    alone[(size_t) j].process (expected[(size_t) j].data() + start, n);
                    jobs[(size_t) j] = { &inBatch[(size_t) j], batched[(size_t) j].data() + start, nullptr };
                }

                qz::SourceOutputFilter::processMany (jobs.data(), numJobs, n);
                start += n;
            }

            for (int j = 0; j < numJobs; ++j)
            {
                EXPECT_EQ (0, std::memcmp (batched[(size_t) j].data(), expected[(size_t) j].data(), sizeof (float) * length))
                    << numJobs << " jobs, job " << j;
                EXPECT_TRUE (inBatch[(size_t) j].matches (alone[(size_t) j])) << numJobs << " jobs, job " << j;
            }

            // The held levels reach the settled blocks this is about.
            if (held)
            {
                EXPECT_GT (settledBlocks, 0) << numJobs << " jobs";
            }
        }
    }
}

// A one-pole fed one value reaches a state that one more step leaves as it is, bit for bit,
// at every rate the plug-in accepts: what lets a settled filter skip its recursion.
TEST (SourceOutputFilter, AHeldInputSettlesExactly)
{
    for (float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f })
    {
        qz::SourceOutputFilter filter;
        filter.setSampleRate (rate);

        for (float level : { 0.0f, 1.0f, 0.3f, -0.7f, 1.6f, 0.123456f })
        {
            std::vector<float> block;

            for (int blocks = 0; blocks < 100 && ! filter.isSettledAt (level); ++blocks)
            {
                block.assign (256, level);
                filter.process (block.data(), 256);
            }

            EXPECT_TRUE (filter.isSettledAt (level)) << rate << " Hz, level " << level;
            block.assign (256, level);
            filter.process (block.data(), 256);
            EXPECT_TRUE (std::all_of (block.begin(), block.end(), [&] (float x) { return x == block.front(); }))
                << rate << " Hz, level " << level;
        }
    }
}
