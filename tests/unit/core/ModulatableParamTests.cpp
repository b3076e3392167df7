/*
 * Checks a linear ramp and a modulatable parameter wrapper that writes a parameter's value into
 * two channel blocks, sample by sample. The value is smoothed by a ramp, and each channel's
 * modulation is added from the wrapper's modulation buffer, in real units or normalised, clipped
 * when asked. A reader returns true when the block it wrote is constant. The fixture makes
 * parameters on a stub processor: settle reads one long block so the smoother reaches its target,
 * and modulate fills the buffer as a connection would. Bit-for-bit comparisons tie each shortcut
 * path to the general one. Further tests cover short buffers, a null parameter, the audio thread's
 * allocations and locks, and writing a real value beyond a range.
 */
#include "unit/support/JuceAssertionWatch.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/StubProcessor.h"
#include "unit/support/TestSupport.h"

#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/LinearRamp.h"
#include "core/params/ParamsUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

using namespace shardex::test;

namespace
{
/** Two channels the readers write into, with guard values around the block. */
struct Block
{
    // Both channels start as -99 guard values, so a test can tell which samples a reader left
    // alone.
    explicit Block (int size) : left ((size_t) size, -99.0f), right ((size_t) size, -99.0f) {}
    // Returns two channel pointers in the form the readers take. They stay valid as long as this
    // Block does, since the vectors are members.
    float* const* channels() { ptrs[0] = left.data(); ptrs[1] = right.data(); return ptrs; }

    std::vector<float> left, right;
    float* ptrs[2] {};
};

struct ParamFixture : ::testing::Test
{
    juce::RangedAudioParameter* makeParam (juce::NormalisableRange<float> range, float defaultValue)
    {
        // IDs p0, p1, and so on, counted from the processor's parameters, so several parameters in
        // one test never clash.
        return qz::ParamsUtils::createAndAddFloatParam (proc.tree, "p" + juce::String (proc.getParameters().size()), "P",
                                                        range, "", 2, defaultValue, false, true, false, 1);
    }

    /** Reads blocks until the smoother has reached the parameter's value. */
    static void settle (qz::ExtendedParamWithIDModulatable& m)
    {
        // 512 samples is more than the 256 a full-range change takes, so any start reaches the
        // target.
        Block b (512);
        m.getNormalisedValuesBlock (b.channels(), 0, 512, true);
    }

    /** Gives the destination this block's modulation, as a connection would. */
    static void modulate (qz::ExtendedParamWithIDModulatable& m, int size, float left, float right)
    {
        // Writing through getWritePointer marks the buffer as not cleared. So even an all-zero
        // fill counts as modulation, whereas modulationBuffer.clear() alone means none.
        m.modulationBuffer.setSize (2, size);
        m.modulationBuffer.clear();
        juce::FloatVectorOperations::fill (m.modulationBuffer.getWritePointer (0), left, size);
        juce::FloatVectorOperations::fill (m.modulationBuffer.getWritePointer (1), right, size);
    }

    StubProcessor proc;
};
}

//==============================================================================
TEST (LinearRamp, FullRangeChangeTakesRampLengthSamples)
{
    // Ramp length 256, epsilon 0.0001. From 0 toward 1, sample n is n/256, so the 256th sample,
    // the last of the fourth block, is exactly 1.
    qz::LinearRamp ramp (256, 0.0001f);
    std::vector<float> out (64);
    ramp.setTarget (1.0f);

    for (int block = 0; block < 4; ++block)
    {
        // fill returns false while any sample of the block is still ramping.
        EXPECT_FALSE (ramp.fill (out.data(), 64)) << block;

        for (int i = 0; i < 64; ++i)
        {
            auto sampleNumber = block * 64 + i + 1;
            auto expected = sampleNumber < 256 ? (float) sampleNumber / 256.0f : 1.0f;
            ASSERT_NEAR (out[(size_t) i], expected, 1.0e-5f) << "sample " << sampleNumber;
        }
    }

    EXPECT_EQ (out[63], 1.0f);
    // Once at the target, a whole block is constant and fill returns true.
    EXPECT_TRUE (ramp.fill (out.data(), 64));
    EXPECT_EQ (out[0], 1.0f);
}

TEST (LinearRamp, SmallChangesJumpOrUseTheSmallestStep)
{
    struct Case { float from, to; int rampSamples; };
    // Within epsilon of the last target: at once. 0.01 over 256 samples would step below
    // epsilon, so the step is epsilon: 99 samples, then the target.
    for (auto c : { Case { 0.5f, 0.50005f, 0 }, Case { 0.5f, 0.51f, 99 }, Case { 0.5f, 0.49f, 99 } })
    {
        qz::LinearRamp ramp (256, 0.0001f);
        ramp.setTarget (c.from);
        std::vector<float> out (512);
        // Starting from 0, this long fill ends the ramp at the case's starting value.
        ramp.fill (out.data(), 512);

        ramp.setTarget (c.to);
        const auto constant = ramp.fill (out.data(), 128);
        EXPECT_EQ (constant, c.rampSamples == 0) << c.to;

        for (int i = 0; i < 128; ++i)
        {
            if (i < c.rampSamples)
                ASSERT_NE (out[(size_t) i], c.to) << c.to << " sample " << i;
            else
                ASSERT_EQ (out[(size_t) i], c.to) << c.to << " sample " << i;
        }

        if (c.rampSamples > 0)
        {
            // The first sample is one epsilon step from the old target.
            EXPECT_NEAR (out[0], c.from + (c.to > c.from ? 0.0001f : -0.0001f), 1.0e-6f);
        }
    }
}

TEST (LinearRamp, NewTargetDuringARampRestartsFromTheCurrentValue)
{
    qz::LinearRamp ramp (256, 0.0001f);
    std::vector<float> out (256);
    ramp.setTarget (1.0f);
    ramp.fill (out.data(), 64);
    // 64 of 256 samples into a 0 to 1 ramp.
    EXPECT_NEAR (ramp.current, 0.25f, 1.0e-5f);

    ramp.setTarget (0.5f);
    EXPECT_FALSE (ramp.fill (out.data(), 256));
    // The new ramp spans the remaining 0.25 over the full 256 samples, a step of 0.25/256, and
    // lands exactly on 0.5 at its last sample.
    EXPECT_NEAR (out[0], 0.25f + 0.25f / 256.0f, 1.0e-6f);
    EXPECT_LT (out[254], 0.5f);
    EXPECT_EQ (out[255], 0.5f);
}

TEST (LinearRamp, ConnectionDepthRampMovesByTheEpsilon)
{
    // A connection's depth ramp: 256 samples, epsilon 0.01.
    qz::LinearRamp ramp (256, 0.01f);
    std::vector<float> out (64);
    ramp.setTarget (0.2f);
    ramp.fill (out.data(), 64);

    ramp.setTarget (0.8f);
    ramp.fill (out.data(), 64);
    // 0.6/256 is about 0.0023, below the 0.01 epsilon, so the step is 0.01: 0.21 first, then 60
    // steps end at 0.8 on the 60th sample.
    EXPECT_NEAR (out[0], 0.21f, 1.0e-4f);
    EXPECT_NEAR (out[58], 0.79f, 1.0e-4f);
    EXPECT_EQ (out[59], 0.8f);

    ramp.setTarget (0.805f); // half the epsilon: a jump
    EXPECT_TRUE (ramp.fill (out.data(), 4));
    EXPECT_EQ (out[0], 0.805f);
}

//==============================================================================
TEST_F (ParamFixture, DestinationStartsEmptyAndMarkedClear)
{
    auto* p = makeParam ({ 0.0f, 1.0f }, 0.0f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "Short");

    EXPECT_EQ (m.paramID, p->getParameterID());
    // The ID is also reachable through the ModulationDestination base.
    EXPECT_EQ (static_cast<qz::ModulationDestination&> (m).paramID, p->getParameterID());
    EXPECT_EQ (m.destinationName, "Short");
    EXPECT_EQ (m.paramName, "P");
    EXPECT_EQ (m.modulationBuffer.getNumChannels(), 2);
    EXPECT_EQ (m.modulationBuffer.getNumSamples(), 0);
    // A fresh destination's buffer is empty and marked cleared, so it counts as unmodulated.
    EXPECT_TRUE (m.modulationBuffer.hasBeenCleared());
    EXPECT_EQ (m.latency, 0);
    EXPECT_EQ (m.maxLatency, 0);
}

TEST_F (ParamFixture, HostJumpFromZeroToOneRampsOverFourBlocksOf64)
{
    auto* p = makeParam ({ 0.0f, 1.0f }, 0.0f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P");
    Block b (64);
    // The default is 0 and the smoother starts at 0, so the first block is already constant.
    EXPECT_TRUE (m.getNormalisedValuesBlock (b.channels(), 0, 64, true));

    p->setValueNotifyingHost (1.0f);

    for (int block = 0; block < 4; ++block)
    {
        EXPECT_FALSE (m.getNormalisedValuesBlock (b.channels(), 0, 64, true)) << block;
        // Block k begins at (64k + 1)/256, one step past where the previous block ended.
        EXPECT_NEAR (b.left[0], (float) (block * 64 + 1) / 256.0f, 1.0e-5f);
        EXPECT_EQ (b.left, b.right);
    }

    EXPECT_EQ (b.left[63], 1.0f); // the 256th sample
    EXPECT_LT (b.left[62], 1.0f);
    EXPECT_TRUE (m.getNormalisedValuesBlock (b.channels(), 0, 64, true));
    EXPECT_EQ (b.left[0], 1.0f);
}

TEST_F (ParamFixture, FirstReadRampsFromZeroToTheParameterValue)
{
    auto* p = makeParam ({ 0.0f, 1.0f }, 0.5f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P");
    Block b (256);

    // The default is 0.5 but the smoother starts at 0, so the first read ramps: 0.5/256 first and
    // 0.5 at the 256th sample.
    EXPECT_FALSE (m.getNormalisedValuesBlock (b.channels(), 0, 256, true));
    EXPECT_NEAR (b.left[0], 0.5f / 256.0f, 1.0e-6f);
    EXPECT_EQ (b.left[255], 0.5f);
}

TEST_F (ParamFixture, SettledBlocksAreConstantWithinRangeOnBothChannels)
{
    auto* p = makeParam ({ -12.0f, 12.0f }, 3.0f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P");
    settle (m);

    Block b (96);
    // Only the requested part of the arrays is written.
    EXPECT_TRUE (m.getRealValuesBlock (b.channels(), 16, 64, true));

    for (int i = 0; i < 96; ++i)
    {
        auto expected = i >= 16 && i < 80 ? 3.0f : -99.0f;
        ASSERT_NEAR (b.left[(size_t) i], expected, 1.0e-5f) << i;
        ASSERT_EQ (b.left[(size_t) i], b.right[(size_t) i]) << i;
    }
}

TEST_F (ParamFixture, RealValuesAddModulationLinearlyOverTheRangeAndClip)
{
    // Skewed on purpose: modulation still moves the value in real units over the whole range.
    auto* p = makeParam ({ 20.0f, 20000.0f, 0.0f, 0.25f }, 10000.0f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "Freq");
    settle (m);

    Block b (64);
    EXPECT_TRUE (m.getRealValuesBlock (b.channels(), 0, 64, true));
    EXPECT_NEAR (b.left[0], 10000.0f, 0.5f);

    modulate (m, 64, 0.5f, 0.6f);
    EXPECT_FALSE (m.getRealValuesBlock (b.channels(), 0, 64, true));
    // The real value plus modulation times the span of 19980: 10000 + 0.5 × 19980 = 19990. On the
    // right, 10000 + 0.6 × 19980 = 21988, clipped to 20000.
    EXPECT_NEAR (b.left[10], 19990.0f, 1.0f);
    EXPECT_EQ (b.right[10], 20000.0f); // 21988 before clipping

    EXPECT_FALSE (m.getRealValuesBlock (b.channels(), 0, 64, false));
    // With clipping off, the value past the range end is kept.
    EXPECT_NEAR (b.right[10], 21988.0f, 1.0f);

    modulate (m, 64, 0.0f, 0.0f); // flat, but a connection wrote it
    // The flat modulation still makes the read report non-constant, because the buffer was
    // written.
    EXPECT_FALSE (m.getRealValuesBlock (b.channels(), 0, 64, true));
    EXPECT_NEAR (b.left[0], 10000.0f, 0.5f);
}

TEST_F (ParamFixture, NormalisedValuesAddModulationAndClipToZeroOne)
{
    auto* p = makeParam ({ 0.0f, 100.0f }, 80.0f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P");
    settle (m);

    Block b (64);
    EXPECT_TRUE (m.getNormalisedValuesBlock (b.channels(), 0, 64, true));
    EXPECT_NEAR (b.left[0], 0.8f, 1.0e-6f);

    modulate (m, 64, 0.5f, -1.0f);
    EXPECT_FALSE (m.getNormalisedValuesBlock (b.channels(), 0, 64, true));
    // 0.8 + 0.5 = 1.3 clips to 1, and 0.8 − 1.0 = −0.2 clips to 0.
    EXPECT_EQ (b.left[5], 1.0f);
    EXPECT_EQ (b.right[5], 0.0f);
}

// The wave-crusher skips its own clip of a block the read modulated: that clip must change no
// bit of it, whatever the block's length (whole groups of four and the rest), NaN included.
TEST_F (ParamFixture, AModulatedReadIsAlreadyWhatJucesClipGives)
{
    auto* p = makeParam ({ 0.0f, 1.0f }, 0.3f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P");
    settle (m);

    // A cleared buffer adds nothing, whatever its size.
    EXPECT_FALSE (m.addsModulationFor (0, 16)) << "cleared: no modulation";

    const float pattern[] = { 0.2f, -0.9f, 1.5f, -0.3f, std::numeric_limits<float>::quiet_NaN(), 0.7f, -0.0f, 0.69999f };

    for (int size = 1; size <= 19; ++size)
    {
        m.modulationBuffer.setSize (2, size);
        m.modulationBuffer.clear();

        for (int i = 0; i < size; ++i)
        {
            m.modulationBuffer.setSample (0, i, pattern[i % 8]);
            // The right channel is shifted by three pattern places, so the channels differ at
            // every sample.
            m.modulationBuffer.setSample (1, i, pattern[(i + 3) % 8]);
        }

        ASSERT_TRUE (m.addsModulationFor (0, size)) << size;
        Block b (size);
        ASSERT_FALSE (m.getNormalisedValuesBlock (b.channels(), 0, size, true)) << size;

        for (auto* values : { &b.left, &b.right })
        {
            auto clipped = *values;
            juce::FloatVectorOperations::clip (clipped.data(), clipped.data(), 0.0f, 1.0f, size);
            // memcmp compares bits, so NaN and −0.0 must match exactly, which a float comparison
            // could not show.
            EXPECT_EQ (std::memcmp (clipped.data(), values->data(), sizeof (float) * (size_t) size), 0) << "size " << size;
        }
    }

    const juceassertions::ScopedExpected assertions;
    // The buffer now holds 19 samples, so asking about 64 reports no modulation, and debug builds
    // assert.
    EXPECT_FALSE (m.addsModulationFor (0, 64)) << "a buffer too short is not read";
    EXPECT_TRUE (assertions.sawOneIfDebugBuild());
}

TEST_F (ParamFixture, SettledModulatedBlocksAreTheTargetPlusTheScaledModulationToTheBit)
{
    // A settled smoother under modulation takes a shortcut past the smoothing: every value must
    // still be exactly what the general path computes, target (in real units: converted) plus
    // modulation times the span, clipped when asked, at any length and offset.
    struct Case { float start, end, skew, value; bool real, clip; int offset, length; float modLeft, modRight; };
    const Case cases[] = {
        { 20.0f, 20000.0f, 0.25f, 4000.0f, true, true, 0, 16, 0.3f, -0.7f },
        { 20.0f, 20000.0f, 0.25f, 4000.0f, true, false, 3, 37, 0.9f, -0.1f },
        { -24.0f, 24.0f, 1.0f, 6.0f, true, true, 5, 7, 0.123f, 0.5f },
        { 0.0f, 100.0f, 1.0f, 60.0f, false, true, 0, 16, 0.3f, -0.7f },
        { 0.0f, 100.0f, 1.0f, 60.0f, false, false, 1, 13, 0.55f, -0.61f },
        { 0.0f, 1.0f, 0.5f, 0.3f, false, true, 16, 1, -0.3f, 0.7f },
    };

    for (const auto& c : cases)
    {
        const juce::NormalisableRange<float> range { c.start, c.end, 0.0f, c.skew };
        auto* p = makeParam (range, c.value);
        qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P");
        settle (m);

        const auto size = c.offset + c.length;
        modulate (m, size, 0.0f, 0.0f);

        for (int i = 0; i < size; ++i)  // moving, so each sample counts
        {
            // The left modulation rises toward modLeft and the right falls from modRight, so every
            // sample differs.
            m.modulationBuffer.setSample (0, i, c.modLeft * (float) (i + 1) / (float) size);
            m.modulationBuffer.setSample (1, i, c.modRight * (float) (size - i) / (float) size);
        }

        // The smoother's target is normalised; real reads convert it through the range.
        const auto target = m.smoother.target;
        const auto base = c.real ? range.convertFrom0to1 (target) : target;
        const auto lo = c.real ? c.start : 0.0f, hi = c.real ? c.end : 1.0f;
        const auto span = c.real ? hi - lo : 1.0f;

        // The OrOne and Block forms of each reader must give the same values.
        for (const auto orOne : { false, true })
        {
            Block b (size);
            const auto constant = c.real ? (orOne ? m.getRealValuesOrOne (b.channels(), c.offset, c.length, c.clip)
                                                  : m.getRealValuesBlock (b.channels(), c.offset, c.length, c.clip))
                                         : (orOne ? m.getNormalisedValuesOrOne (b.channels(), c.offset, c.length, c.clip)
                                                  : m.getNormalisedValuesBlock (b.channels(), c.offset, c.length, c.clip));
            EXPECT_FALSE (constant);

            for (int i = c.offset; i < size; ++i)
            {
                for (int ch = 0; ch < 2; ++ch)
                {
                    // The expectation is built with the same float operations, so ASSERT_EQ can
                    // demand exact equality.
                    auto expected = base + m.modulationBuffer.getSample (ch, i) * span;

                    if (c.clip)
                        expected = juce::jmax (juce::jmin (expected, hi), lo);

                    const auto& out = ch == 0 ? b.left : b.right;
                    ASSERT_EQ (out[(size_t) i], expected) << c.start << ".." << c.end << " real " << c.real
                                                          << " clip " << c.clip << " sample " << i << " channel " << ch;
                }
            }
        }
    }
}

// Both channels of a modulated read are summed and clipped in one pass: each must be, to the
// bit, the unmodulated read (a twin on the same parameter, so the same ramp) plus its own
// channel's modulation times the span, then JUCE's clip of the block, at every length from 1 to
// 19 (whole groups of four and the rest), settled or ramping, NaN and signed zeros included.
TEST_F (ParamFixture, ModulatedReadsAreTheUnmodulatedReadPlusEachChannelsModulationToTheBit)
{
    struct Case { bool real, clip, moving, orOne; int offset; };
    const Case cases[] = {
        { true, true, false, true, 0 },   { true, true, true, true, 3 },    { true, false, true, false, 1 },
        { true, false, false, false, 2 }, { false, true, false, false, 0 }, { false, true, true, true, 5 },
        { false, false, true, false, 0 }, { false, false, false, true, 7 },
    };
    const float pattern[] = { 0.2f, -0.9f, 1.5f, -0.3f, std::numeric_limits<float>::quiet_NaN(), 0.7f, -0.0f, 0.0f, -0.45f, 0.61f, 0.05f };
    const juce::NormalisableRange<float> range { 20.0f, 20000.0f, 0.0f, 0.25f };

    for (const auto& c : cases)
    {
        auto* p = makeParam (range, 500.0f);
        // The twin reads the same parameter unmodulated, so its ramp matches m's sample for
        // sample.
        qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P"), twin (proc.tree, p, "Twin");
        settle (m);
        settle (twin);

        // A new value sets both smoothers ramping before the lengths are read.
        if (c.moving)
            p->setValueNotifyingHost (0.9f);

        const auto lo = c.real ? range.start : 0.0f, hi = c.real ? range.end : 1.0f;
        const auto span = hi - lo;
        auto read = [&c] (qz::ExtendedParamWithIDModulatable& param, Block& b, int length)
        {
            if (c.real)
                return c.orOne ? param.getRealValuesOrOne (b.channels(), c.offset, length, c.clip)
                               : param.getRealValuesBlock (b.channels(), c.offset, length, c.clip);

            return c.orOne ? param.getNormalisedValuesOrOne (b.channels(), c.offset, length, c.clip)
                           : param.getNormalisedValuesBlock (b.channels(), c.offset, length, c.clip);
        };

        int rampingBlocks = 0;

        for (int length = 1; length <= 19; ++length)
        {
            const auto size = c.offset + length;
            Block unmodulated (size), modulated (size);
            // A constant read may have written its first value only.
            const auto moving = ! read (twin, unmodulated, length);
            rampingBlocks += moving ? 1 : 0;

            m.modulationBuffer.setSize (2, size);
            m.modulationBuffer.clear();

            for (int i = 0; i < size; ++i)
            {
                // The pattern has 11 entries, not a multiple of four. Offsetting by the length
                // gives each length a different mix.
                m.modulationBuffer.setSample (0, i, pattern[(size_t) (i + length) % std::size (pattern)]);
                m.modulationBuffer.setSample (1, i, pattern[(size_t) (i + 2 * length + 3) % std::size (pattern)]);
            }

            // The buffer was written, so a modulated read is never reported constant.
            EXPECT_FALSE (read (m, modulated, length));

            for (int ch = 0; ch < 2; ++ch)
            {
                std::vector<float> expected ((size_t) length);

                for (int i = 0; i < length; ++i)
                    expected[(size_t) i] = unmodulated.left[(size_t) (c.offset + (moving ? i : 0))]
                                         + m.modulationBuffer.getSample (ch, c.offset + i) * span;

                if (c.clip)
                    juce::FloatVectorOperations::clip (expected.data(), expected.data(), lo, hi, length);

                const auto& out = ch == 0 ? modulated.left : modulated.right;
                ASSERT_EQ (std::memcmp (expected.data(), out.data() + c.offset, sizeof (float) * (size_t) length), 0)
                    << "real " << c.real << " clip " << c.clip << " moving " << moving << " offset " << c.offset
                    << " length " << length << " channel " << ch;
            }
        }

        if (c.moving)
            EXPECT_GE (rampingBlocks, 10) << "most lengths are read while the value ramps";
        else
            EXPECT_EQ (rampingBlocks, 0);
    }
}

// A read that finds the plain value and, the smoother at rest, the target its kind last found
// settled takes the values it kept then (see ExtendedParamWithIDModulatable::setKeptReadsAllowed).
// Each read must give what the general path gives, to the bit: a twin on the same parameter with
// kept reads off reads beside it, through ramps, a change too small to ramp, a value that goes
// back where it was after another kind of read moved the target, a value that is not a number,
// modulated blocks, the kinds of read taking turns and the settled value a source's gain asks for.
TEST_F (ParamFixture, KeptSettledReadsGiveWhatTheGeneralPathGives)
{
    const juce::NormalisableRange<float> range { 20.0f, 20000.0f, 0.0f, 0.25f };
    auto* p = makeParam (range, 500.0f);
    qz::ExtendedParamWithIDModulatable kept (proc.tree, p, "Kept"), general (proc.tree, p, "General");
    // With kept reads off, this wrapper always takes the general path and gives the reference
    // values.
    general.setKeptReadsAllowed (false);

    enum Read { realClipped, real, normalised, normalisedClipped, settledValue };
    constexpr auto unchanged = -1.0f;
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Step
    {
        const char* what;
        float value;       // normalised, or unchanged
        float modulation;  // both buffers, 0 for none
        Read read;
        bool orOne;
        // Reads start at sample 2 and are repeated for the given number of blocks.
        int length, blocks;
    };

    // Steps run in order and state carries over: a value stays until a later step sets another,
    // and a read kind's kept values survive the steps between.
    const Step steps[] = {
        { "settling", unchanged, 0.0f, realClipped, true, 16, 40 },
        { "settled", unchanged, 0.0f, realClipped, true, 16, 4 },
        { "whole blocks", unchanged, 0.0f, realClipped, false, 37, 3 },
        { "unclipped", unchanged, 0.0f, real, true, 16, 3 },
        { "normalised", unchanged, 0.0f, normalised, true, 16, 3 },
        { "normalised and clipped", unchanged, 0.0f, normalisedClipped, false, 1, 3 },
        { "a gain's question", unchanged, 0.0f, settledValue, true, 16, 3 },
        { "a new value ramps", 0.8f, 0.0f, realClipped, true, 16, 30 },
        { "modulated", unchanged, 0.3f, realClipped, true, 16, 3 },
        { "modulated, normalised", unchanged, -0.45f, normalisedClipped, false, 16, 3 },
        { "modulated, a gain's question", unchanged, 0.2f, settledValue, true, 16, 2 },
        { "unmodulated again", unchanged, 0.0f, realClipped, true, 16, 3 },
        { "a change too small to ramp", 0.80001f, 0.0f, realClipped, true, 16, 3 },
        // The normalised read keeps 0.8; a real read aims the smoother at 0.2, and the value goes
        // back to 0.8 before the next normalised read: the smoother must ramp back.
        { "kept at 0.8", 0.8f, 0.0f, normalised, true, 16, 30 },
        { "another kind aims elsewhere", 0.2f, 0.0f, realClipped, true, 16, 1 },
        { "the value back", 0.8f, 0.0f, normalised, true, 16, 30 },
        { "not a number", nan, 0.0f, realClipped, true, 16, 3 },
        { "not a number, normalised", unchanged, 0.0f, normalised, false, 16, 2 },
        { "a number again", 0.5f, 0.0f, real, false, 16, 30 },
        { "kinds in turn", unchanged, 0.0f, normalised, true, 16, 1 },
        { "kinds in turn, real", unchanged, 0.0f, realClipped, true, 16, 1 },
        { "kinds in turn, question", unchanged, 0.0f, settledValue, true, 16, 1 },
        { "kinds in turn, unclipped", unchanged, 0.0f, real, true, 16, 1 },
        { "the range's end", 1.0f, 0.0f, realClipped, true, 16, 30 },
        { "and its start", 0.0f, 0.0f, real, false, 16, 30 },
    };

    auto read = [] (qz::ExtendedParamWithIDModulatable& m, const Step& step, Block& b, float& value)
    {
        switch (step.read)
        {
            case realClipped:       return step.orOne ? m.getRealValuesOrOne (b.channels(), 2, step.length, true)
                                                      : m.getRealValuesBlock (b.channels(), 2, step.length, true);
            case real:              return step.orOne ? m.getRealValuesOrOne (b.channels(), 2, step.length, false)
                                                      : m.getRealValuesBlock (b.channels(), 2, step.length, false);
            case normalised:        return step.orOne ? m.getNormalisedValuesOrOne (b.channels(), 2, step.length, false)
                                                      : m.getNormalisedValuesBlock (b.channels(), 2, step.length, false);
            case normalisedClipped: return step.orOne ? m.getNormalisedValuesOrOne (b.channels(), 2, step.length, true)
                                                      : m.getNormalisedValuesBlock (b.channels(), 2, step.length, true);
            // readSettledNormalisedValue reports whether it found a settled value and writes that
            // value out.
            case settledValue:      return m.readSettledNormalisedValue (value);
        }

        return false;
    };

    auto holdsNaN = false;

    for (const auto& step : steps)
    {
        // holdsNaN follows the last value set, so steps that leave a NaN in place still expect
        // JUCE's assertions.
        if (step.value != unchanged)
            holdsNaN = std::isnan (step.value);

        // A host's value that is not a number: JUCE's range asserts about it in debug builds,
        // where it is set and where the readers convert it.
        std::optional<juceassertions::ScopedExpected> jucesAssertions;
        if (holdsNaN)
            jucesAssertions.emplace();

        if (step.value != unchanged)
            p->setValue (step.value);

        for (auto* m : { &kept, &general })
        {
            if (step.modulation == 0.0f)
                m->modulationBuffer.clear();
            else
                modulate (*m, 64, step.modulation, -0.5f * step.modulation);
        }

        for (int block = 0; block < step.blocks; ++block)
        {
            // Fresh guard-filled blocks each time, so the comparisons cover the untouched samples
            // too.
            Block a (64), b (64);
            auto valueA = -99.0f, valueB = -99.0f;
            const auto constantA = read (kept, step, a, valueA);
            const auto constantB = read (general, step, b, valueB);

            SCOPED_TRACE (juce::String (step.what) + ", block " + juce::String (block));
            ASSERT_EQ (constantA, constantB);
            ASSERT_EQ (std::memcmp (a.left.data(), b.left.data(), sizeof (float) * a.left.size()), 0);
            ASSERT_EQ (std::memcmp (a.right.data(), b.right.data(), sizeof (float) * a.right.size()), 0);
            // The values are compared only when the read reported success; otherwise they may hold
            // anything.
            ASSERT_TRUE (! constantA || std::memcmp (&valueA, &valueB, sizeof valueA) == 0);
        }

        // Only the step that sets NaN demands an assertion; later steps merely allow them.
        if (jucesAssertions.has_value() && std::isnan (step.value))
        {
            EXPECT_TRUE (jucesAssertions->sawOneIfDebugBuild());
        }
    }
}

TEST_F (ParamFixture, ModulationIsReadAtTheOutputPositions)
{
    auto* p = makeParam ({ 0.0f, 1.0f }, 0.25f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P");
    settle (m);

    modulate (m, 64, 0.0f, 0.0f);
    m.modulationBuffer.setSample (0, 40, 0.5f);
    Block b (64);
    // The read covers samples 32 to 47, and each takes the modulation at its own output index, so
    // sample 40 takes buffer sample 40.
    m.getNormalisedValuesBlock (b.channels(), 32, 16, true);

    EXPECT_EQ (b.left[31], -99.0f);
    EXPECT_NEAR (b.left[40], 0.75f, 1.0e-6f);
    EXPECT_NEAR (b.left[41], 0.25f, 1.0e-6f);
    // Only the left channel was given the spike.
    EXPECT_NEAR (b.right[40], 0.25f, 1.0e-6f);
}

TEST_F (ParamFixture, ModulationBufferTooShortIsIgnoredNotOverrun)
{
    auto* p = makeParam ({ 0.0f, 1.0f }, 0.25f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P");
    settle (m);
    modulate (m, 8, 0.5f, 0.5f);

    Block b (64);
    const juceassertions::ScopedExpected assertions;
    // The 8-sample buffer cannot cover 64 samples, so its modulation is ignored. The read stays
    // constant at 0.25, and debug builds assert.
    auto constant = m.getNormalisedValuesBlock (b.channels(), 0, 64, true);

    EXPECT_TRUE (constant);
    EXPECT_NEAR (b.left[0], 0.25f, 1.0e-6f);
    EXPECT_TRUE (assertions.sawOneIfDebugBuild());
}

TEST_F (ParamFixture, NullParameterReadsTheRangeStartWithoutCrashing)
{
    const juceassertions::ScopedExpected assertions;
    qz::ExtendedParamWithIDModulatable m (proc.tree, nullptr, "Missing");
    // A missing parameter asserts in debug builds at construction, but the wrapper still works.
    EXPECT_TRUE (assertions.sawOneIfDebugBuild());

    Block b (32);
    // With no parameter the reader writes 0, is constant, and leaves the ID empty.
    EXPECT_TRUE (m.getRealValuesBlock (b.channels(), 0, 32, true));
    EXPECT_EQ (b.left[0], 0.0f);
    EXPECT_TRUE (m.paramID.isEmpty());
}

TEST_F (ParamFixture, ReadersNeitherAllocateNorLock)
{
    auto* p = makeParam ({ 20.0f, 20000.0f, 0.0f, 0.3f }, 1000.0f);
    qz::ExtendedParamWithIDModulatable m (proc.tree, p, "P");
    Block b (512);
    auto* channels = b.channels();
    m.modulationBuffer.setSize (2, 512);

    int allocations = 0, locks = 0;

    for (int round = 0; round < 4; ++round)
    {
        // Setting the value is the host's side (JUCE notifies its listeners there); only the
        // reads are the module's.
        p->setValue (round % 2 == 0 ? 0.9f : 0.1f);
        m.modulationBuffer.clear();

        ScopedRealtimeProbe probe;
        m.getRealValuesBlock (channels, 0, 256, true); // ramping blocks
        m.getNormalisedValuesBlock (channels, 256, 256, true);

        m.modulationBuffer.setSample (0, 3, 0.25f); // modulated blocks
        m.modulationBuffer.setSample (1, 300, -0.25f);
        m.getRealValuesBlock (channels, 0, 512, true);
        m.getNormalisedValuesBlock (channels, 0, 512, true);

        m.modulationBuffer.clear(); // settled, constant blocks
        m.getRealValuesBlock (channels, 0, 512, true);
        m.getNormalisedValuesBlock (channels, 0, 512, false);

        // Counts from the four rounds add up, and all must stay zero.
        allocations += probe.allocations();
        locks += probe.locks();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}

TEST (RealtimeProbe, SeesAllocationsAndLocks)
{
    ScopedRealtimeProbe probe;
    auto v = std::make_unique<std::vector<int>> (100);
    juce::CriticalSection section;
    { const juce::ScopedLock sl (section); }

    // make_unique of a 100-int vector allocates at least twice, once for the vector and once for
    // its storage. The one ScopedLock counts as exactly one lock.
    EXPECT_GE (probe.allocations(), 2);
    EXPECT_EQ (probe.locks(), 1);
}

#include "modulation/ParameterWrites.h"

TEST_F (ParamFixture, WritingARealValueBeyondTheRangeHoldsItAtTheEnd)
{
    auto* p = makeParam ({ 0.01f, 20.0f, 0.0f, 0.3f }, 2.0f);
    // The plain, unmodulated wrapper is what the writer takes.
    qz::ExtendedParamWithID param (proc.tree, p);

    // Held at the end before it reaches the range, which would assert.
    qz::setParameterFromRealValue (param, 21.3f);
    // 21.3 lies above the range end of 20, so the parameter holds its normalised top, 1.
    EXPECT_EQ (p->getValue(), 1.0f);

    qz::setParameterFromRealValue (param, -5.0f);
    // −5 lies below the range start of 0.01, so the parameter holds 0.
    EXPECT_EQ (p->getValue(), 0.0f);
}
