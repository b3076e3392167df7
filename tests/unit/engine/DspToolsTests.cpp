#include "unit/support/RealtimeProbe.h"

#include "engine/DspTools.h"

#include <gtest/gtest.h>

#include <vector>

using namespace shardex::test;

namespace
{
/** Sample k of a test signal: distinct, exactly representable values. */
float signalAt (int k) { return (float) ((k * 37) % 1000 - 500) / 512.0f; }

void fillSignal (juce::AudioBuffer<float>& b, int firstIndex, int n)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, signalAt (firstIndex + i) * (c == 0 ? 1.0f : -0.5f));
}

/** Runs a stream of blocks through the line the way its owners do and returns channel 0. */
std::vector<float> delayStream (float delay, int blockSize, int numBlocks)
{
    qz::DryDelayLine line;
    line.setLatency (2, blockSize, delay);
    juce::AudioBuffer<float> block (2, blockSize);
    std::vector<float> out;

    for (int b = 0; b < numBlocks; ++b)
    {
        fillSignal (block, b * blockSize, blockSize);
        qz::writeDryDelayLine (line, block, blockSize);
        qz::readDryDelayLine (line, block, blockSize);
        line.advance (blockSize);

        for (int i = 0; i < blockSize; ++i)
            out.push_back (block.getSample (0, i));
    }

    return out;
}

/** The gain the ramp applied to each sample, read off a buffer of ones. */
std::vector<float> rampGains (qz::GainRamp& ramp, float target, int blockSize, int total, std::vector<bool>* reached = nullptr)
{
    std::vector<float> gains;
    juce::AudioBuffer<float> ones (2, blockSize);

    for (int done = 0; done < total; done += blockSize)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (ones.getWritePointer (c), 1.0f, blockSize);

        const auto result = qz::applyGainRamp (ramp, ones, blockSize, target);

        if (reached != nullptr)
            reached->push_back (result);

        for (int i = 0; i < blockSize; ++i)
        {
            EXPECT_EQ (ones.getSample (0, i), ones.getSample (1, i));
            gains.push_back (ones.getSample (0, i));
        }
    }

    return gains;
}
}

//==============================================================================
TEST (DryDelayLine, WholeSampleDelaysShiftTheStreamExactly)
{
    for (auto delay : { 0.0f, 1.0f, 7.0f, 64.0f, 100.0f })
    {
        for (auto blockSize : { 1, 17, 64 })
        {
            const auto out = delayStream (delay, blockSize, 700 / blockSize + 2);
            const auto d = (int) delay;

            for (int k = 0; k < (int) out.size(); ++k)
                ASSERT_EQ (out[(size_t) k], k < d ? 0.0f : signalAt (k - d)) << "delay " << delay << ", block " << blockSize << ", sample " << k;
        }
    }
}

TEST (DryDelayLine, FractionalDelayInterpolatesBetweenNeighbours)
{
    const auto out = delayStream (2.5f, 16, 8);

    for (int k = 3; k < (int) out.size(); ++k)
        ASSERT_FLOAT_EQ (out[(size_t) k], 0.5f * (signalAt (k - 2) + signalAt (k - 3))) << k;

    // A quarter of a sample further back weighs the older neighbour by a quarter.
    const auto quarter = delayStream (2.25f, 16, 4);
    for (int k = 3; k < (int) quarter.size(); ++k)
        ASSERT_NEAR (quarter[(size_t) k], 0.75f * signalAt (k - 2) + 0.25f * signalAt (k - 3), 1.0e-6f) << k;
}

TEST (DryDelayLine, SizingClampsTheDelayAndGrowsKeepingContent)
{
    qz::DryDelayLine line;
    line.setLatency (2, 32, 10.4f);
    EXPECT_EQ (line.buffer.getNumChannels(), 2);
    EXPECT_EQ (line.buffer.getNumSamples(), 75);
    EXPECT_FLOAT_EQ (line.delay, 10.4f);

    line.setLatency (2, 32, -3.0f);
    EXPECT_EQ (line.delay, 0.0f);

    // Writing a block longer than the line grows it to twice the block.
    juce::AudioBuffer<float> block (2, 80);
    fillSignal (block, 0, 80);
    qz::writeDryDelayLine (line, block, 80);
    EXPECT_EQ (line.buffer.getNumSamples(), 160);

    juce::AudioBuffer<float> back (2, 80);
    qz::readDryDelayLine (line, back, 80);
    for (int i = 0; i < 80; ++i)
        ASSERT_EQ (back.getSample (1, i), block.getSample (1, i)) << i;

    // Growing keeps what is stored and clears the new part.
    line.ensureSize (2, 300);
    EXPECT_EQ (line.buffer.getSample (0, 79), block.getSample (0, 79));
    EXPECT_EQ (line.buffer.getSample (0, 250), 0.0f);
}

TEST (DryDelayLine, ALongStretchAtNoDelayLeavesTheLineAloneAndALaterDelayStartsFromSilence)
{
    // Blocks of 16 at no delay, then a delay of 10. The line holds 2 x 16 + 10 samples: until
    // that many passed at no delay it is written, and a delay finds the history; a block after
    // that leaves it alone, and a delay then starts from silence, as after prepare. At no
    // delay the stream passes untouched either way.
    constexpr int blockSize = 16, delay = 10;
    struct Case { int blocksAtNoDelay; bool historyKept; };

    for (const auto c : { Case { 1, true }, Case { 3, true }, Case { 4, false }, Case { 40, false } })
    {
        SCOPED_TRACE ("blocks at no delay: " + juce::String (c.blocksAtNoDelay));
        qz::DryDelayLine line;
        line.setLatency (2, blockSize, (float) delay);
        line.setDelay (0.0f, blockSize);
        juce::AudioBuffer<float> block (2, blockSize), input (2, blockSize);
        int k = 0;

        for (int b = 0; b < c.blocksAtNoDelay; ++b, k += blockSize)
        {
            fillSignal (block, k, blockSize);
            input.makeCopyOf (block);
            qz::delayThroughLine (line, block, blockSize);

            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (block.getSample (1, i), input.getSample (1, i)) << k + i;
        }

        line.setDelay ((float) delay, blockSize);

        for (int b = 0; b < 3; ++b, k += blockSize)
        {
            fillSignal (block, k, blockSize);
            qz::delayThroughLine (line, block, blockSize);

            for (int i = 0; i < blockSize; ++i)
            {
                const auto from = k + i - delay;
                const auto fromBeforeTheDelay = b * blockSize + i < delay;
                const auto expected = fromBeforeTheDelay && ! c.historyKept ? 0.0f : signalAt (from);
                ASSERT_EQ (block.getSample (0, i), expected) << k + i;
            }
        }
    }
}

TEST (DryDelayLine, ReadLongerThanTheLineWrapsInsteadOfOverrunning)
{
    qz::DryDelayLine line;
    line.ensureSize (1, 8);
    for (int i = 0; i < 8; ++i)
        line.buffer.setSample (0, i, (float) i);

    juce::AudioBuffer<float> out (1, 20);
    qz::readDryDelayLine (line, out, 20);

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (out.getSample (0, i), (float) (i % 8)) << i;
}

//==============================================================================
TEST (GainRamp, FadeIsLinearOverExactly256SamplesAtAnyBlockSize)
{
    for (auto blockSize : { 1, 17, 64, 256, 1024 })
    {
        qz::GainRamp ramp;
        std::vector<bool> reached;
        const auto gains = rampGains (ramp, 0.25f, blockSize, 1024, &reached);

        for (int k = 0; k < 1024; ++k)
        {
            const auto expected = k < 256 ? 1.0f - 0.75f * (float) k / 256.0f : 0.25f;
            ASSERT_NEAR (gains[(size_t) k], expected, 1.0e-6f) << "block " << blockSize << ", sample " << k;
        }

        // Reported reached from the block that holds the fade's last sample on.
        for (size_t b = 0; b < reached.size(); ++b)
            EXPECT_EQ (reached[b], (int) (b + 1) * blockSize >= 256) << "block " << blockSize << ", #" << b;

        EXPECT_EQ (ramp.gain, 0.25f);
    }
}

TEST (GainRamp, SettledRampsCostNothingOrClear)
{
    qz::GainRamp ramp;
    juce::AudioBuffer<float> b (2, 8);
    b.clear();
    EXPECT_TRUE (qz::applyGainRamp (ramp, b, 8, 1.0f));
    EXPECT_TRUE (b.hasBeenCleared()) << "a ramp at 1 must not touch the buffer";

    // A marked-clear buffer stays untouched while the gain still moves on.
    EXPECT_FALSE (qz::applyGainRamp (ramp, b, 8, 0.0f));
    EXPECT_TRUE (b.hasBeenCleared());
    EXPECT_NEAR (ramp.gain, 1.0f - 8.0f / 256.0f, 1.0e-6f);

    rampGains (ramp, 0.0f, 256, 256);
    const auto gains = rampGains (ramp, 0.0f, 64, 64);
    for (auto g : gains)
        EXPECT_EQ (g, 0.0f);
}

TEST (GainRamp, NewTargetDuringAFadeStartsAFullFadeFromTheGainReached)
{
    qz::GainRamp ramp;
    rampGains (ramp, 0.0f, 64, 128);
    EXPECT_FLOAT_EQ (ramp.gain, 0.5f);

    const auto gains = rampGains (ramp, 1.0f, 32, 320);
    for (int k = 0; k < 320; ++k)
        ASSERT_NEAR (gains[(size_t) k], k < 256 ? 0.5f + 0.5f * (float) k / 256.0f : 1.0f, 1.0e-6f) << k;
}

TEST (GainRamp, SampleBySampleStepsTheSameFade)
{
    qz::GainRamp ramp;

    for (int k = 1; k <= 300; ++k)
        ASSERT_NEAR (qz::advanceGainRamp (ramp, 0.0f), k < 256 ? 1.0f - (float) k / 256.0f : 0.0f, 1.0e-6f) << k;

    EXPECT_EQ (ramp.gain, 0.0f);
    EXPECT_TRUE (ramp.isSettledAt (0.0f));
}

//==============================================================================
TEST (EnableRamp, StartsOffAndFadesInOver256SamplesAcrossBlocks)
{
    qz::EnableRamp ramp;
    std::vector<float> out (17, -1.0f);
    ramp.fill (out.data(), 17);
    for (auto v : out)
        EXPECT_EQ (v, 0.0f);

    ramp.setTarget (1.0f);
    std::vector<float> all;

    for (int b = 0; b < 20; ++b)
    {
        ramp.fill (out.data(), 17);
        all.insert (all.end(), out.begin(), out.end());
    }

    for (int k = 0; k < (int) all.size(); ++k)
        ASSERT_EQ (all[(size_t) k], k < 255 ? (float) (k + 1) / 256.0f : 1.0f) << k;

    EXPECT_TRUE (ramp.atTarget);
}

TEST (EnableRamp, ReversalDuringAFadeRestartsFromTheReachedValue)
{
    qz::EnableRamp ramp;
    ramp.setTarget (1.0f);
    std::vector<float> out (400);
    ramp.fill (out.data(), 128);
    EXPECT_FLOAT_EQ (ramp.current, 0.5f);

    ramp.setTarget (0.0f);
    EXPECT_FALSE (ramp.atTarget);
    EXPECT_FLOAT_EQ (ramp.step, -0.5f / 256.0f);

    ramp.fill (out.data(), 400);
    // k = round (0.5 / (0.5 / 256)) = 256: 255 ramp samples, then the target.
    EXPECT_NEAR (out[0], 0.5f - 0.5f / 256.0f, 1.0e-6f);
    EXPECT_NEAR (out[254], 0.5f / 256.0f, 1.0e-6f);
    EXPECT_EQ (out[255], 0.0f);
    EXPECT_EQ (out[399], 0.0f);

    // A reversal closer to the target than a full fade keeps the smallest step.
    ramp.setTarget (1.0f);
    ramp.fill (out.data(), 64);
    ramp.setTarget (0.0f);
    EXPECT_FLOAT_EQ (ramp.step, -0.001f);
}

TEST (EnableRamp, TinyChangesAreTakenAtOnce)
{
    qz::EnableRamp ramp;
    ramp.setTarget (0.0005f);
    EXPECT_TRUE (ramp.atTarget);
    EXPECT_EQ (ramp.current, 0.0005f);

    // A small but larger change uses at least the smallest step.
    ramp.setTarget (0.0505f);
    EXPECT_FLOAT_EQ (ramp.step, 0.001f);

    std::vector<float> out (64);
    ramp.fill (out.data(), 64);
    EXPECT_NEAR (out[0], 0.0015f, 1.0e-6f);
    EXPECT_NEAR (out[48], 0.0495f, 1.0e-6f);
    EXPECT_EQ (out[49], 0.0505f);
    EXPECT_EQ (out[63], 0.0505f);
}

TEST (DspTools, AudioPathAllocatesNothingAndTakesNoLock)
{
    qz::DryDelayLine line;
    line.setLatency (2, 512, 3.5f);
    qz::GainRamp gain;
    qz::EnableRamp enable;
    juce::AudioBuffer<float> block (2, 512);
    fillSignal (block, 0, 512);
    std::vector<float> ramp (512);

    ScopedRealtimeProbe probe;
    qz::writeDryDelayLine (line, block, 512);
    qz::readDryDelayLine (line, block, 512);
    line.advance (512);
    qz::applyGainRamp (gain, block, 512, 0.3f);
    enable.setTarget (1.0f);
    enable.fill (ramp.data(), 512);

    EXPECT_EQ (probe.allocations(), 0);
    EXPECT_EQ (probe.locks(), 0);
}
