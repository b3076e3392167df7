#include "unit/support/FilterTestSupport.h"

#include "modulation/SourceOutputFilter.h"

#include <gtest/gtest.h>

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

// A batch runs its filters side by side: each channel's output and state are what its own
// filter gives to the bit, for any number of channels and any block sizes.
TEST (SourceOutputFilter, ABatchGivesEachChannelItsOwnFiltersResult)
{
    constexpr int length = 3000;

    for (int numJobs : { 1, 2, 5, 6, 7, 13 })
    {
        std::vector<std::vector<float>> expected, batched;
        std::vector<qz::SourceOutputFilter> alone ((size_t) numJobs), inBatch ((size_t) numJobs);

        for (int j = 0; j < numJobs; ++j)
        {
            expected.push_back (makeNoise (length, 1.5f, 20 + j));
            batched.push_back (expected.back());
            alone[(size_t) j].setSampleRate (44100.0f + 1000.0f * (float) j);
            inBatch[(size_t) j].setSampleRate (44100.0f + 1000.0f * (float) j);
        }

        juce::Random sizes ((juce::int64) numJobs);
        std::vector<qz::SourceOutputFilter::Job> jobs ((size_t) numJobs);

        for (int start = 0; start < length;)
        {
            const auto n = juce::jmin (1 + sizes.nextInt (300), length - start);

            for (int j = 0; j < numJobs; ++j)
            {
                alone[(size_t) j].process (expected[(size_t) j].data() + start, n);
                jobs[(size_t) j] = { &inBatch[(size_t) j], batched[(size_t) j].data() + start };
            }

            qz::SourceOutputFilter::processMany (jobs.data(), numJobs, n);
            start += n;
        }

        for (int j = 0; j < numJobs; ++j)
        {
            EXPECT_EQ (batched[(size_t) j], expected[(size_t) j]) << numJobs << " jobs, job " << j;
            EXPECT_TRUE (inBatch[(size_t) j].matches (alone[(size_t) j])) << numJobs << " jobs, job " << j;
        }
    }
}
