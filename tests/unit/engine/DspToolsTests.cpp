/*
 * Checks the small audio tools. The dry delay line is driven through its write, read and advance
 * steps and through the combined delayThroughLine, including sizing, growth and what it keeps
 * after a long stretch at no delay. The gain ramp must fade linearly over 256 samples whatever the
 * block size, with inline and full versions ending in the same state. The fused shortops passes
 * must match chains of JUCE FloatVectorOperations bit for bit, including on signed zeros,
 * denormals, infinities and NaNs. The enable ramp and blend are covered too, and a realtime probe
 * confirms the audio path neither allocates nor locks. Buffers of ones and the exact signalAt
 * values let each output be checked against an exact expected number.
 */
#include "unit/support/RealtimeProbe.h"

#include "engine/DspTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace shardex::test;

namespace
{
/** Sample k of a test signal: distinct, exactly representable values. */
float signalAt (int k) { return (float) ((k * 37) % 1000 - 500) / 512.0f; }

// Sample i of the block gets signal index firstIndex + i. Channel 0 takes the signal as it is and
// every other channel takes -0.5 times it, so the channels can be told apart and both products
// stay exact.
void fillSignal (juce::AudioBuffer<float>& b, int firstIndex, int n)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, signalAt (firstIndex + i) * (c == 0 ? 1.0f : -0.5f));
}

/** Runs a stream of blocks through the line the way its owners do and returns channel 0. */
std::vector<float> delayStream (float delay, int blockSize, int numBlocks)
{
    // The line is sized for two channels, one block and the given delay before any block is
    // written.
    qz::DryDelayLine line;
    line.setLatency (2, blockSize, delay);
    juce::AudioBuffer<float> block (2, blockSize);
    std::vector<float> out;

    for (int b = 0; b < numBlocks; ++b)
    {
        fillSignal (block, b * blockSize, blockSize);
        // Write comes first and read second, so at a delay of 0 the read returns the block just
        // written; advance then moves the line on for the next block.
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

        // The result records, for each block, whether the ramp has reached its target.
        const auto result = qz::applyGainRamp (ramp, ones, blockSize, target);

        if (reached != nullptr)
            reached->push_back (result);

        for (int i = 0; i < blockSize; ++i)
        {
            // Both channels must get the same gain.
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
    // Whole delays, from none up to longer than the largest block.
    for (auto delay : { 0.0f, 1.0f, 7.0f, 64.0f, 100.0f })
    {
        for (auto blockSize : { 1, 17, 64 })
        {
            // 700 / blockSize + 2 blocks give at least 700 samples; with blocks of 17 that is 43
            // blocks, or 731 samples.
            const auto out = delayStream (delay, blockSize, 700 / blockSize + 2);
            const auto d = (int) delay;

            for (int k = 0; k < (int) out.size(); ++k)
                ASSERT_EQ (out[(size_t) k], k < d ? 0.0f : signalAt (k - d)) << "delay " << delay << ", block " << blockSize << ", sample " << k;
        }
    }
}

TEST (DryDelayLine, FractionalDelayInterpolatesBetweenNeighbours)
{
    // A delay of 2.5 is the mean of the samples 2 and 3 back, so the checks start at k = 3, where
    // both exist.
    const auto out = delayStream (2.5f, 16, 8);

    for (int k = 3; k < (int) out.size(); ++k)
        ASSERT_FLOAT_EQ (out[(size_t) k], 0.5f * (signalAt (k - 2) + signalAt (k - 3))) << k;

    // A quarter of a sample further back weighs the older neighbour by a quarter.
    const auto quarter = delayStream (2.25f, 16, 4);
    // At 2.25 the nearer neighbour (2 back) weighs 0.75 and the older one (3 back) weighs 0.25.
    for (int k = 3; k < (int) quarter.size(); ++k)
        ASSERT_NEAR (quarter[(size_t) k], 0.75f * signalAt (k - 2) + 0.25f * signalAt (k - 3), 1.0e-6f) << k;
}

TEST (DryDelayLine, SizingClampsTheDelayAndGrowsKeepingContent)
{
    qz::DryDelayLine line;
    // 75 samples is twice the 32-sample block, 64, plus 11 for the 10.4-sample delay.
    line.setLatency (2, 32, 10.4f);
    EXPECT_EQ (line.buffer.getNumChannels(), 2);
    EXPECT_EQ (line.buffer.getNumSamples(), 75);
    EXPECT_FLOAT_EQ (line.delay, 10.4f);

    // A negative delay is clamped to 0.
    line.setLatency (2, 32, -3.0f);
    EXPECT_EQ (line.delay, 0.0f);

    // Writing a block longer than the line grows it to twice the block.
    juce::AudioBuffer<float> block (2, 80);
    fillSignal (block, 0, 80);
    // The 80-sample block is longer than the 75-sample line, so the line grows to 160.
    qz::writeDryDelayLine (line, block, 80);
    EXPECT_EQ (line.buffer.getNumSamples(), 160);

    juce::AudioBuffer<float> back (2, 80);
    // The delay is 0 after the clamp, so reading back gives the 80 samples just written.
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
    // historyKept says whether, after the switch to a delay of 10, reads reaching back before it
    // find the earlier signal or silence.
    struct Case { int blocksAtNoDelay; bool historyKept; };

    // The line holds 2 * 16 + 10 = 42 samples. Blocks starting 0, 16 and 32 samples in still write
    // it, but the fourth starts 48 in and leaves it alone. That is why 3 blocks keep the history
    // and 4 do not.
    for (const auto c : { Case { 1, true }, Case { 3, true }, Case { 4, false }, Case { 40, false } })
    {
        SCOPED_TRACE ("blocks at no delay: " + juce::String (c.blocksAtNoDelay));
        qz::DryDelayLine line;
        line.setLatency (2, blockSize, (float) delay);
        // The line is sized for a delay of 10 but starts at no delay.
        line.setDelay (0.0f, blockSize);
        juce::AudioBuffer<float> block (2, blockSize), input (2, blockSize);
        int k = 0;

        for (int b = 0; b < c.blocksAtNoDelay; ++b, k += blockSize)
        {
            fillSignal (block, k, blockSize);
            input.makeCopyOf (block);
            // At no delay the block must come out exactly as it went in, whether or not the line
            // is written.
            qz::delayThroughLine (line, block, blockSize);

            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (block.getSample (1, i), input.getSample (1, i)) << k + i;
        }

        // After the switch, reads look 10 samples back.
        line.setDelay ((float) delay, blockSize);

        for (int b = 0; b < 3; ++b, k += blockSize)
        {
            fillSignal (block, k, blockSize);
            qz::delayThroughLine (line, block, blockSize);

            for (int i = 0; i < blockSize; ++i)
            {
                const auto from = k + i - delay;
                // The first 10 samples after the switch reach back into the stretch at no delay;
                // that is where the two kinds of case differ.
                const auto fromBeforeTheDelay = b * blockSize + i < delay;
                const auto expected = fromBeforeTheDelay && ! c.historyKept ? 0.0f : signalAt (from);
                ASSERT_EQ (block.getSample (0, i), expected) << k + i;
            }
        }
    }
}

TEST (DryDelayLine, PassingThroughGivesWhatAWriteAReadAndAnAdvanceGive)
{
    // delayThroughLine takes a short way when the delay is whole and neither range wraps; it
    // must give, block for block, what the general write, read and advance give on a twin
    // line: delays shorter and longer than a block, fractional ones, a delay that moves, block
    // lengths that make the ranges wrap at every place, one and two channels, a cleared input.
    struct Case { std::vector<float> delays; int blockSize; int channels; };
    // The cases include a delay equal to the block, delays longer than the block, fractional
    // delays, a 1-sample block, a single channel, and lists that change the delay as the blocks go
    // by.
    const Case cases[] = { { { 0.0f }, 16, 2 },          { { 3.0f }, 16, 2 },         { { 16.0f }, 16, 2 },
                           { { 100.0f }, 16, 2 },        { { 2.5f }, 16, 2 },         { { 37.0f }, 37, 1 },
                           { { 5.0f }, 1, 2 },           { { 7.25f, 7.0f, 30.0f, 1.0f }, 13, 2 },
                           { { 64.0f, 12.0f, 12.5f, 64.0f }, 16, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("block " + juce::String (c.blockSize) + ", channels " + juce::String (c.channels)
                      + ", first delay " + juce::String (c.delays.front()));
        qz::DryDelayLine line, twin;
        // Both lines are sized for the largest delay in the case, so later changes fit without
        // regrowing.
        const auto largest = *std::max_element (c.delays.begin(), c.delays.end());
        line.setLatency (c.channels, c.blockSize, largest);
        twin.setLatency (c.channels, c.blockSize, largest);
        juce::AudioBuffer<float> block (c.channels, c.blockSize), reference (c.channels, c.blockSize);

        for (int b = 0; b < 60; ++b)
        {
            // b * count / 60 gives each listed delay an equal share of the 60 blocks; with four
            // delays, each holds for 15 blocks.
            const auto delay = c.delays[(size_t) (b * (int) c.delays.size() / 60)];
            line.setDelay (delay, c.blockSize);
            twin.setDelay (delay, c.blockSize);

            // Block 20 is cleared instead of filled, which covers delaying a buffer marked clear.
            if (b == 20)
                block.clear();
            else
                fillSignal (block, b * c.blockSize, c.blockSize);

            reference.makeCopyOf (block);
            qz::delayThroughLine (line, block, c.blockSize);
            // The twin takes the general path with separate write, read and advance calls, as its
            // reference.
            qz::writeDryDelayLine (twin, reference, c.blockSize);
            qz::readDryDelayLine (twin, reference, c.blockSize);
            twin.advance (c.blockSize);

            if (delay != 0.0f)  // at no delay a paused line stands still
            {
                EXPECT_EQ (line.writePosition, twin.writePosition) << b;
            }

            // Every sample on every channel must match exactly.
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < c.blockSize; ++i)
                    ASSERT_EQ (block.getSample (ch, i), reference.getSample (ch, i)) << "block " << b << ", channel " << ch << ", sample " << i;
        }
    }
}

TEST (DryDelayLine, ReadLongerThanTheLineWrapsInsteadOfOverrunning)
{
    qz::DryDelayLine line;
    // A one-channel line of only 8 samples, filled with 0 to 7.
    line.ensureSize (1, 8);
    for (int i = 0; i < 8; ++i)
        line.buffer.setSample (0, i, (float) i);

    juce::AudioBuffer<float> out (1, 20);
    // A read of 20 samples is longer than the line, so it must wrap: output i is i % 8.
    qz::readDryDelayLine (line, out, 20);

    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (out.getSample (0, i), (float) (i % 8)) << i;
}

//==============================================================================
TEST (GainRamp, FadeIsLinearOverExactly256SamplesAtAnyBlockSize)
{
    // Block sizes smaller than, equal to and larger than the 256-sample fade.
    for (auto blockSize : { 1, 17, 64, 256, 1024 })
    {
        qz::GainRamp ramp;
        std::vector<bool> reached;
        // A new ramp starts at a gain of 1; fading to 0.25 covers 0.75 in 256 steps.
        const auto gains = rampGains (ramp, 0.25f, blockSize, 1024, &reached);

        for (int k = 0; k < 1024; ++k)
        {
            // At sample k the gain is 1 - 0.75 * k / 256, so k = 128 gives 0.625.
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
    // A new ramp is settled at a gain of 1.
    qz::GainRamp ramp;
    juce::AudioBuffer<float> b (2, 8);
    b.clear();
    // At a settled gain of 1 the ramp reports reached and leaves the buffer, with its clear mark,
    // as it was.
    EXPECT_TRUE (qz::applyGainRamp (ramp, b, 8, 1.0f));
    EXPECT_TRUE (b.hasBeenCleared()) << "a ramp at 1 must not touch the buffer";

    // A marked-clear buffer stays untouched while the gain still moves on.
    EXPECT_FALSE (qz::applyGainRamp (ramp, b, 8, 0.0f));
    EXPECT_TRUE (b.hasBeenCleared());
    EXPECT_NEAR (ramp.gain, 1.0f - 8.0f / 256.0f, 1.0e-6f);

    // Another 256 samples complete the fade begun above, since 8 + 256 exceeds 256.
    rampGains (ramp, 0.0f, 256, 256);
    // Once settled at 0, every sample comes out as zero, even though each block was filled with
    // ones.
    const auto gains = rampGains (ramp, 0.0f, 64, 64);
    for (auto g : gains)
        EXPECT_EQ (g, 0.0f);
}

TEST (GainRamp, NewTargetDuringAFadeStartsAFullFadeFromTheGainReached)
{
    qz::GainRamp ramp;
    // 128 of the 256 steps from 1 to 0 leave a gain of 0.5.
    rampGains (ramp, 0.0f, 64, 128);
    EXPECT_FLOAT_EQ (ramp.gain, 0.5f);

    // The new target starts a full 256-sample fade from 0.5, at 0.5 / 256 per sample, then holds
    // at 1.
    const auto gains = rampGains (ramp, 1.0f, 32, 320);
    for (int k = 0; k < 320; ++k)
        ASSERT_NEAR (gains[(size_t) k], k < 256 ? 0.5f + 0.5f * (float) k / 256.0f : 1.0f, 1.0e-6f) << k;
}

TEST (GainRamp, SampleBySampleStepsTheSameFade)
{
    qz::GainRamp ramp;

    // Each call steps one sample and returns the new gain, so call 1 gives 1 - 1/256 and call 256
    // gives exactly 0.
    for (int k = 1; k <= 300; ++k)
        ASSERT_NEAR (qz::advanceGainRamp (ramp, 0.0f), k < 256 ? 1.0f - (float) k / 256.0f : 0.0f, 1.0e-6f) << k;

    EXPECT_EQ (ramp.gain, 0.0f);
    EXPECT_TRUE (ramp.isSettledAt (0.0f));
}

TEST (GainRamp, TheInlineSettledRampEndsAsTheFullOneInEveryCase)
{
    struct Start { float gain, target; int remaining; };
    // The starting states cover ramps settled at 1, 0.5 and 0, one with 3 samples left, and one
    // with 200 samples left on the way to 0.
    const Start starts[] = { { 1.0f, 1.0f, 0 }, { 0.5f, 0.5f, 0 }, { 0.0f, 0.0f, 0 }, { 0.75f, 1.0f, 3 }, { 1.0f, 0.0f, 200 } };

    for (const auto& start : starts)
        for (const auto target : { 1.0f, 0.0f, 0.5f })
            for (const auto numSamples : { 0, 1, 16, 300 })
                for (const auto cleared : { false, true })
                {
                    qz::GainRamp inlineRamp;
                    inlineRamp.gain = start.gain;
                    inlineRamp.target = start.target;
                    inlineRamp.remaining = start.remaining;
                    // The step is what a full 256-sample fade from gain to target would use; a
                    // settled ramp has no step.
                    inlineRamp.step = start.remaining > 0 ? (start.target - start.gain) / 256.0f : 0.0f;
                    // A copy of the same starting state for the full version.
                    auto fullRamp = inlineRamp;

                    juce::AudioBuffer<float> a (2, 300), b (2, 300);
                    fillSignal (a, 3, 300);

                    if (cleared)
                        a.clear();

                    // b gets a's samples, and in the cleared cases it is then marked clear as
                    // well, so both buffers start alike.
                    b.makeCopyOf (a);

                    if (cleared)
                        b.clear();

                    // The inline and the full (moving) ramp get the same state, buffer, length and
                    // target, and must end identically in result, ramp fields, clear mark and
                    // samples.
                    const auto inlineResult = qz::applyGainRamp (inlineRamp, a, numSamples, target);
                    const auto fullResult = qz::applyMovingGainRamp (fullRamp, b, numSamples, target);
                    const auto where = ::testing::Message() << "from " << start.gain << " to " << start.target << " ("
                                                            << start.remaining << " left), target " << target << ", "
                                                            << numSamples << " samples, cleared " << cleared;

                    EXPECT_EQ (inlineResult, fullResult) << where;
                    EXPECT_EQ (inlineRamp.gain, fullRamp.gain) << where;
                    EXPECT_EQ (inlineRamp.target, fullRamp.target) << where;
                    EXPECT_EQ (inlineRamp.step, fullRamp.step) << where;
                    EXPECT_EQ (inlineRamp.remaining, fullRamp.remaining) << where;
                    EXPECT_EQ (a.hasBeenCleared(), b.hasBeenCleared()) << where;

                    for (int c = 0; c < 2; ++c)
                        EXPECT_EQ (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), 300 * sizeof (float)), 0) << where;
                }
}

//==============================================================================
namespace
{
// Values that the fused passes must treat exactly as the JUCE passes: signed zeros, a
// denormal, and in one operand of three an infinity and a NaN, among ordinary samples. (Two
// NaNs meeting may keep either payload: the compiler may swap the operands of a scalar sum.)
float awkwardAt (int k, int seed)
{
    // The index and seed pick a kind: negative zero, a denormal, a NaN or infinity when seed % 3
    // is 0 (otherwise 0 or -1e30), or a scaled ordinary sample for the other seven kinds.
    switch ((k * 7 + seed) % 11)
    {
        case 0:  return -0.0f;
        case 1:  return std::numeric_limits<float>::denorm_min() * 3.0f;
        case 2:  return seed % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
        case 3:  return seed % 3 == 0 ? std::numeric_limits<float>::infinity() : -1.0e30f;
        default: return signalAt (k * 5 + seed) * (seed % 2 == 0 ? 1.0f : -3.0f) + 1.0e-3f * (float) seed;
    }
}

// Fills n samples of one seed, so different seeds give different operands.
std::vector<float> awkward (int n, int seed)
{
    std::vector<float> v ((size_t) n);

    for (int k = 0; k < n; ++k)
        v[(size_t) k] = awkwardAt (k, seed);

    return v;
}

// Compares bytes, so +0 and -0, or two NaN payloads, count as different.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
}

TEST (ShortOps, FusedPassesGiveTheJucePassesBitForBit)
{
    using FVO = juce::FloatVectorOperations;

    // Every length around whole groups of four, and a start off the vector alignment.
    for (int n = 0; n <= 19; ++n)
        for (const auto offset : { 0, 1 })
            for (int seed = 0; seed < 6; ++seed)
            {
                // Message for failures, naming the length, offset and seed.
                const auto where = ::testing::Message() << n << " samples from " << offset << ", seed " << seed;
                const auto size = n + offset;
                const auto a = awkward (size, seed), b = awkward (size, seed + 1), c = awkward (size, seed + 2),
                           d = awkward (size, seed + 4);
                // Seed 5 uses a gain of negative zero; the others give 0.25 * seed - 0.3, for
                // example -0.3 for seed 0.
                const auto gain = seed == 5 ? -0.0f : 0.25f * (float) seed - 0.3f;

                auto expected = a, actual = a;
                // fill must agree with the JUCE fill, and must leave the sample before the offset
                // untouched.
                FVO::fill (expected.data() + offset, gain, n);
                qz::shortops::fill (actual.data() + offset, gain, n);
                EXPECT_TRUE (sameBits (expected, actual)) << "fill, " << where;

                expected = a, actual = a;
                // The JUCE chain computes a * gain + b * (1 - gain), which scaleAndAddScaled must
                // reproduce in one pass.
                FVO::multiply (expected.data() + offset, gain, n);
                FVO::addWithMultiply (expected.data() + offset, b.data() + offset, 1.0f - gain, n);
                qz::shortops::scaleAndAddScaled (actual.data() + offset, gain, b.data() + offset, 1.0f - gain, n);
                EXPECT_TRUE (sameBits (expected, actual)) << "scaled sum, " << where;

                // The blend's amounts as the parameter reads give them: within 0 ... 1.
                std::vector<float> amounts ((size_t) size);
                // Amounts are exact eighths from 0 to 1, taken from (k * 5 + seed) % 9.
                for (int k = 0; k < size; ++k)
                    amounts[(size_t) k] = (float) ((k * 5 + seed) % 9) / 8.0f;

                expected = a, actual = a;
                // The JUCE chain computes (a - b) * amount + b; the operations must happen in that
                // order for the bits to match.
                FVO::subtract (expected.data() + offset, b.data() + offset, n);
                FVO::multiply (expected.data() + offset, amounts.data() + offset, n);
                FVO::add (expected.data() + offset, b.data() + offset, n);
                qz::shortops::blendTowards (actual.data() + offset, b.data() + offset, amounts.data() + offset, n);
                EXPECT_TRUE (sameBits (expected, actual)) << "blend, " << where;

                // d only provides the starting content: multiply overwrites it with a * b, and
                // then c * amount is added.
                expected = d, actual = d;
                FVO::multiply (expected.data() + offset, a.data() + offset, b.data() + offset, n);
                FVO::addWithMultiply (expected.data() + offset, c.data() + offset, amounts.data() + offset, n);
                qz::shortops::sumOfProducts (actual.data() + offset, a.data() + offset, b.data() + offset,
                                             c.data() + offset, amounts.data() + offset, n);
                EXPECT_TRUE (sameBits (expected, actual)) << "sum of products, " << where;
            }
}

TEST (EnableBlend, TheInlineSettledOnBlendLeavesWhatTheFullBlendLeaves)
{
    // A fade of 0 to 15/16 across the 16 samples.
    std::vector<float> fade (16);
    for (int k = 0; k < 16; ++k)
        fade[(size_t) k] = (float) k / 16.0f;

    // Covers both ramp states, both targets, 0 to 2 channels and a wet buffer with or without the
    // clear mark.
    for (const auto rampWasDone : { true, false })
        for (const auto target : { 1.0f, 0.0f })
            for (const auto channels : { 0, 1, 2 })
                for (const auto cleared : { false, true })
                {
                    juce::AudioBuffer<float> dry (2, 16), inlineWet (2, 16), fullWet (2, 16);
                    fillSignal (dry, 0, 16);
                    // The wet signal starts 40 samples later in the sequence than dry, so the two
                    // differ sample by sample.
                    fillSignal (inlineWet, 40, 16);

                    if (cleared)
                        inlineWet.clear();

                    fullWet.makeCopyOf (inlineWet);

                    if (cleared)
                        fullWet.clear();

                    // The inline blend and the full blend get identical inputs.
                    qz::blendEnable (inlineWet, dry, channels, 16, fade.data(), rampWasDone, target);
                    qz::blendOrPassEnable (fullWet, dry, channels, 16, fade.data(), rampWasDone, target);
                    const auto where = ::testing::Message() << "settled " << rampWasDone << ", target " << target << ", "
                                                            << channels << " channels, cleared " << cleared;

                    // The clear mark decides the output stage's shortcuts: it must end the same.
                    EXPECT_EQ (inlineWet.hasBeenCleared(), fullWet.hasBeenCleared()) << where;

                    for (int c = 0; c < 2; ++c)
                        EXPECT_EQ (std::memcmp (inlineWet.getReadPointer (c), fullWet.getReadPointer (c), 16 * sizeof (float)), 0)
                            << where << ", channel " << c;
                }
}

//==============================================================================
TEST (EnableRamp, StartsOffAndFadesInOver256SamplesAcrossBlocks)
{
    // A new enable ramp starts fully off.
    qz::EnableRamp ramp;
    std::vector<float> out (17, -1.0f);
    ramp.fill (out.data(), 17);
    for (auto v : out)
        EXPECT_EQ (v, 0.0f);

    // Fading in: each block continues where the last one stopped.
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
    // 128 of the 256 steps take the ramp halfway.
    EXPECT_FLOAT_EQ (ramp.current, 0.5f);

    ramp.setTarget (0.0f);
    EXPECT_FALSE (ramp.atTarget);
    // The reversal starts a full 256-sample fade from the value reached, so the step is 0.5 / 256.
    EXPECT_FLOAT_EQ (ramp.step, -0.5f / 256.0f);

    ramp.fill (out.data(), 400);
    // k = round (0.5 / (0.5 / 256)) = 256: 255 ramp samples, then the target.
    EXPECT_NEAR (out[0], 0.5f - 0.5f / 256.0f, 1.0e-6f);
    // Sample 254 has taken 255 steps: 0.5 - 255 * 0.5 / 256 = 0.5 / 256.
    EXPECT_NEAR (out[254], 0.5f / 256.0f, 1.0e-6f);
    EXPECT_EQ (out[255], 0.0f);
    EXPECT_EQ (out[399], 0.0f);

    // A reversal closer to the target than a full fade keeps the smallest step.
    ramp.setTarget (1.0f);
    // From 0, 64 steps of 1/256 reach 0.25.
    ramp.fill (out.data(), 64);
    ramp.setTarget (0.0f);
    // A full fade from 0.25 would step only 0.25 / 256, about 0.00098, which is less than the
    // smallest step of 0.001, so 0.001 is used.
    EXPECT_FLOAT_EQ (ramp.step, -0.001f);
}

TEST (EnableRamp, TinyChangesAreTakenAtOnce)
{
    qz::EnableRamp ramp;
    // A change of only 0.0005 is taken at once, with no ramp.
    ramp.setTarget (0.0005f);
    EXPECT_TRUE (ramp.atTarget);
    EXPECT_EQ (ramp.current, 0.0005f);

    // A small but larger change uses at least the smallest step.
    ramp.setTarget (0.0505f);
    // 0.05 over 256 samples would be about 0.0002 per sample, so the smallest step of 0.001
    // applies instead.
    EXPECT_FLOAT_EQ (ramp.step, 0.001f);

    std::vector<float> out (64);
    ramp.fill (out.data(), 64);
    // out[0] is one step, 0.0005 + 0.001, and out[48] is 49 steps, 0.0495.
    EXPECT_NEAR (out[0], 0.0015f, 1.0e-6f);
    EXPECT_NEAR (out[48], 0.0495f, 1.0e-6f);
    // The 50th step reaches 0.0505 exactly, and the output holds there.
    EXPECT_EQ (out[49], 0.0505f);
    EXPECT_EQ (out[63], 0.0505f);
}

TEST (DspTools, AudioPathAllocatesNothingAndTakesNoLock)
{
    qz::DryDelayLine line;
    // A fractional delay of 3.5, so the interpolating read is part of what is measured.
    line.setLatency (2, 512, 3.5f);
    qz::GainRamp gain;
    qz::EnableRamp enable;
    juce::AudioBuffer<float> block (2, 512);
    fillSignal (block, 0, 512);
    std::vector<float> ramp (512);

    // The probe is created after all the setup, so it measures only the audio calls that follow:
    // the write, read and advance steps, the gain ramp, and setting and filling the enable ramp.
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
