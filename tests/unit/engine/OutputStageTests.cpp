#include "unit/support/RealtimeProbe.h"
#include "unit/support/StubProcessor.h"

#include "engine/DryWetProcessor.h"
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace shardex::test;

namespace
{
/** A parameter tree, a matrix and an output stage over them, prepared for 64-sample blocks. */
struct OutputStageRig
{
    OutputStageRig()
    {
        stage = std::make_unique<qz::DryWetProcessor> (proc.tree, matrix, "dry", "wet", "bypassDrySignal", "bypassWetSignal",
                                                       "Output - ", "MainOutput > ");
        stage->prepare (blockSize);
    }

    void set (const char* id, float realValue)
    {
        auto* p = proc.tree.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (realValue));
    }

    /** Runs blocks of constant wet and dry input until the level smoothing has settled. */
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            run (0.0f, 0.0f);
    }

    /** One block with constant inputs; returns the output's channel 0 and checks channel 1
        matches it. */
    std::vector<float> run (float wetValue, float dryValue, int n = blockSize)
    {
        juce::AudioBuffer<float> wet (2, n), dry (2, n);
        for (int c = 0; c < 2; ++c)
        {
            juce::FloatVectorOperations::fill (wet.getWritePointer (c), wetValue, n);
            juce::FloatVectorOperations::fill (dry.getWritePointer (c), dryValue, n);
        }

        stage->process (wet, dry, n);

        std::vector<float> out;
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (wet.getSample (0, i), wet.getSample (1, i));
            out.push_back (wet.getSample (0, i));
        }
        return out;
    }

    static constexpr int blockSize = 64;
    StubProcessor proc;
    juce::ValueTree matrixTree { "matrix" };
    qz::ModulationMatrix matrix { matrixTree, nullptr };
    std::unique_ptr<qz::DryWetProcessor> stage;
};

struct OutputStageFixture : OutputStageRig, ::testing::Test {};

float limitOne (qz::OutputLimiter& l, float x)
{
    qz::processOutputLimiter (l, &x, 1);
    return x;
}
}

//==============================================================================
TEST_F (OutputStageFixture, ParametersTextsAndDestinations)
{
    const juce::StringArray ids { "dry", "wet", "bypassDrySignal", "bypassWetSignal" };
    const juce::StringArray names { "Output - Dry", "Output - Wet", "Output - Dry Bypass", "Output - Wet Bypass" };
    auto& params = proc.getParameters();
    ASSERT_EQ (params.size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), ids[i]);
        EXPECT_EQ (p->getName (100), names[i]);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isDiscrete());
    }

    auto* dry = proc.tree.getParameter ("dry");
    EXPECT_EQ (dry->getLabel(), " dB");
    EXPECT_FLOAT_EQ (dry->convertFrom0to1 (dry->getDefaultValue()), -6.0f);
    EXPECT_EQ (dry->getText (dry->convertTo0to1 (-48.0f), 100), "-inf");
    EXPECT_EQ (dry->getText (dry->convertTo0to1 (0.0f), 100), "0");
    EXPECT_EQ (dry->getText (dry->convertTo0to1 (-6.0f), 100), "-6.0");
    EXPECT_EQ (dry->getText (dry->convertTo0to1 (12.26f), 100), "12.3");
    EXPECT_FLOAT_EQ (dry->convertFrom0to1 (dry->getValueForText ("-12.5 dB")), -12.5f);

    auto* bypass = proc.tree.getParameter ("bypassWetSignal");
    EXPECT_EQ (bypass->getLabel(), "");
    EXPECT_EQ (bypass->getDefaultValue(), 1.0f);
    EXPECT_EQ (bypass->getText (0.49f, 100), "Off");
    EXPECT_EQ (bypass->getText (0.5f, 100), "On");
    EXPECT_EQ (bypass->getValueForText ("On"), 1.0f);
    EXPECT_EQ (bypass->getValueForText ("on"), 0.0f);

    EXPECT_EQ (matrix.getDestinationIDs(), juce::StringArray ({ "dry", "wet" }));
    EXPECT_EQ (matrix.getDestinationNames(), juce::StringArray ({ "MainOutput > Dry", "MainOutput > Wet" }));
    EXPECT_EQ (matrix.getDestinationByID ("dry"), &stage->getParameters().dryLevel);
    EXPECT_EQ (stage->getParameters().modulatable()[1], &stage->getParameters().wetLevel);
}

TEST_F (OutputStageFixture, SwitchesSetTheMuteFlags)
{
    EXPECT_FALSE (stage->isDryMuted());
    EXPECT_FALSE (stage->isWetMuted());

    set ("bypassDrySignal", 0.4f);
    EXPECT_TRUE (stage->isDryMuted());
    EXPECT_FALSE (stage->isWetMuted());

    set ("bypassWetSignal", 0.0f);
    set ("bypassDrySignal", 0.5f);
    EXPECT_FALSE (stage->isDryMuted());
    EXPECT_TRUE (stage->isWetMuted());
}

TEST_F (OutputStageFixture, LevelsScaleAndSumTheirSignals)
{
    struct Case { float dryDb, wetDb, expected; };
    const Case cases[] = {
        { -6.0f, -48.0f, 0.5f * 0.5011872f },    // the default dry level, wet silenced at the minimum
        { -48.0f, 0.0f, 0.25f },                 // 0 dB passes unchanged
        { 0.0f, 0.0f, 0.75f },
        { 6.0f, -20.0f, 0.5f * 1.9952623f + 0.25f * 0.1f },
    };

    for (auto& c : cases)
    {
        set ("dry", c.dryDb);
        set ("wet", c.wetDb);
        settle();
        const auto out = run (0.25f, 0.5f);

        for (auto v : out)
            ASSERT_NEAR (v, c.expected, 1.0e-6f) << c.dryDb << " / " << c.wetDb;
    }
}

TEST_F (OutputStageFixture, WetSwitchFadesLinearlyOver256SamplesAtSmallBlocks)
{
    set ("dry", -48.0f);
    set ("wet", 0.0f);
    settle();

    set ("bypassWetSignal", 0.0f);
    std::vector<float> out;
    for (int b = 0; b < 6; ++b)
    {
        auto block = run (1.0f, 0.0f, 17 * 3);
        out.insert (out.end(), block.begin(), block.end());
    }

    for (int k = 0; k < (int) out.size(); ++k)
        ASSERT_NEAR (out[(size_t) k], k < 256 ? 1.0f - (float) k / 256.0f : 0.0f, 1.0e-6f) << k;

    // And back in.
    set ("bypassWetSignal", 1.0f);
    out = run (1.0f, 0.0f, 512);
    for (int k = 0; k < 512; ++k)
        ASSERT_NEAR (out[(size_t) k], k < 256 ? (float) k / 256.0f : 1.0f, 1.0e-6f) << k;
}

TEST_F (OutputStageFixture, MonoDryFeedsBothChannelsAndClearBuffersStayCheap)
{
    set ("dry", 0.0f);
    set ("wet", 0.0f);
    settle();

    juce::AudioBuffer<float> wet (2, blockSize), dry (1, blockSize);
    wet.clear();
    juce::FloatVectorOperations::fill (dry.getWritePointer (0), 0.3f, blockSize);
    stage->process (wet, dry, blockSize);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_FLOAT_EQ (wet.getSample (c, i), 0.3f);

    // Both sides silent and marked so: nothing is written.
    dry.clear();
    wet.clear();
    stage->process (wet, dry, blockSize);
    EXPECT_TRUE (wet.hasBeenCleared());
}

TEST (OutputStage, LongBlockGivesTheSameOutputAsPreparedBlocks)
{
    auto render = [] (bool oneLongBlock)
    {
        OutputStageRig rig;
        rig.set ("dry", 3.0f);
        rig.set ("wet", -2.0f);
        rig.set ("bypassWetSignal", 0.0f);

        juce::AudioBuffer<float> wet (2, 8 * OutputStageRig::blockSize), dry (2, 8 * OutputStageRig::blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < wet.getNumSamples(); ++i)
            {
                wet.setSample (c, i, std::sin (0.01f * (float) i) * 6.0f);
                dry.setSample (c, i, std::cos (0.013f * (float) i));
            }

        if (oneLongBlock)
        {
            ScopedRealtimeProbe probe;
            rig.stage->process (wet, dry, wet.getNumSamples());
            EXPECT_EQ (probe.allocations(), 0);
            EXPECT_EQ (probe.locks(), 0);
        }
        else
        {
            for (int start = 0; start < wet.getNumSamples(); start += OutputStageRig::blockSize)
            {
                juce::AudioBuffer<float> w (wet.getArrayOfWritePointers(), 2, start, OutputStageRig::blockSize);
                juce::AudioBuffer<float> d (dry.getArrayOfWritePointers(), 2, start, OutputStageRig::blockSize);
                rig.stage->process (w, d, OutputStageRig::blockSize);
            }
        }

        return wet;
    };

    const auto first = render (true);
    const auto second = render (false);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < first.getNumSamples(); ++i)
            ASSERT_EQ (first.getSample (c, i), second.getSample (c, i)) << c << ":" << i;

    // The fade and the limiter were both at work.
    EXPECT_LT (std::abs (first.getSample (0, 400)), 1.5f);
}

//==============================================================================
TEST (OutputLimiter, QuietSignalsPassAndPeaksArePulledTowardsFullScale)
{
    qz::OutputLimiter l;
    EXPECT_EQ (limitOne (l, 3.9f), 3.9f);
    EXPECT_EQ (limitOne (l, -3.99f), -3.99f);
    EXPECT_EQ (l.gain, 1.0f);

    // A run at 8: the gain covers 1/64 of the way to 0.99 / 8 each sample.
    const auto target = 0.99f / 8.0f;
    auto expectedGain = 1.0f;
    float out = 0.0f;

    for (int i = 0; i < 2000; ++i)
    {
        out = limitOne (l, i % 2 == 0 ? 8.0f : -8.0f);
        expectedGain += (target - expectedGain) / 64.0f;
        ASSERT_NEAR (std::abs (out), 8.0f * expectedGain, 1.0e-5f) << i;

        // The gain snaps to the target once close, after the sample used it.
        if (std::abs (expectedGain - target) <= 0.0001f)
            expectedGain = target;
    }

    EXPECT_NEAR (std::abs (out), 0.99f, 1.0e-6f);
}

TEST (OutputLimiter, GainIsHeldFor4096QuietSamplesThenReleasesInSmallSteps)
{
    qz::OutputLimiter l;
    for (int i = 0; i < 2000; ++i)
        limitOne (l, 10.0f);

    const auto limited = l.gain;
    ASSERT_EQ (limited, 0.099f);

    for (int i = 1; i < 4096; ++i)
        ASSERT_EQ (limitOne (l, 1.0f), limited) << i;

    // The 4096th quiet sample takes the first release step: 1/256 of the way back to 1.
    const auto released = limited + (1.0f - limited) / 256.0f;
    EXPECT_FLOAT_EQ (limitOne (l, 1.0f), released);
    EXPECT_FLOAT_EQ (limitOne (l, 1.0f), released);
    EXPECT_EQ (l.peak, 4.0f);

    // A louder peak than the reset one limits again at once; a peak whose own target lies
    // above the gain reached lets the gain rise towards that target.
    qz::OutputLimiter copy = l;
    EXPECT_LT (limitOne (l, 50.0f), 50.0f * released);
    EXPECT_GT (limitOne (copy, 5.0f), 5.0f * released);
}

namespace
{
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }
}

// Blocks take shortcuts where the gain cannot move; every block size, in every state the
// signals below drive the limiter through, must leave the samples and the state as the
// sample-by-sample form does, to the bit.
TEST (OutputLimiter, BlocksMatchTheSampleBySampleFormBitForBit)
{
    constexpr int length = 40000;
    juce::Random random (37);
    auto noise = [&] (float amplitude) { return amplitude * (2.0f * random.nextFloat() - 1.0f); };

    struct Case
    {
        const char* name;
        std::function<float (int)> sample;
    };

    const std::vector<Case> cases {
        { "hot noise", [&] (int) { return noise (9.0f); } },
        { "hot noise growing", [&] (int i) { return noise (5.0f + (float) i * 0.0002f); } },
        // Loud bursts between quiet stretches longer and shorter than the hold.
        { "bursts", [&] (int i) { return (i % 9000) < 300 ? noise (12.0f) : noise ((i / 9000) % 2 == 0 ? 0.5f : 3.99f); } },
        { "bursts at the hold", [&] (int i) { return (i % 4100) < 50 ? noise (8.0f) : noise (2.0f); } },
        { "exactly the threshold", [&] (int i) { return (i % 5000) < 2000 ? noise (6.0f) : (i % 3 == 0 ? 4.0f : 1.0f); } },
        { "NaN and infinity", [&] (int i) {
              if (i % 997 == 0) return std::numeric_limits<float>::quiet_NaN();
              if (i == 30001) return std::numeric_limits<float>::infinity();
              return noise (i < 20000 ? 7.0f : 1.0f); } },
        { "a new peak now and then", [&] (int i) { return (i % 2500) == 1234 ? 4.0f + (float) i * 0.001f : noise (4.5f); } },
    };

    for (const auto& c : cases)
    {
        std::vector<float> signal ((size_t) length);

        for (int i = 0; i < length; ++i)
            signal[(size_t) i] = c.sample (i);

        for (const auto blockSize : { 1, 2, 3, 7, 16, 37, 64, 256, 1000 })
        {
            auto plain = signal, blocks = signal;
            qz::OutputLimiter plainLimiter, blockLimiter;
            qz::processOutputLimiterSampleBySample (plainLimiter, plain.data(), length);

            // Now and then a shorter block, as a host may give.
            for (int start = 0, block = 0; start < length; ++block)
            {
                const auto n = std::min (length - start, block % 5 == 4 ? blockSize / 2 + 1 : blockSize);
                qz::processOutputLimiter (blockLimiter, blocks.data() + start, n);
                start += n;
            }

            for (int i = 0; i < length; ++i)
                ASSERT_TRUE (sameBits (plain[(size_t) i], blocks[(size_t) i]))
                    << c.name << ", blocks of " << blockSize << ", sample " << i << ": " << plain[(size_t) i] << " / " << blocks[(size_t) i];

            EXPECT_TRUE (sameBits (plainLimiter.gain, blockLimiter.gain)) << c.name << ", " << blockSize;
            EXPECT_TRUE (sameBits (plainLimiter.target, blockLimiter.target)) << c.name << ", " << blockSize;
            EXPECT_TRUE (sameBits (plainLimiter.peak, blockLimiter.peak)) << c.name << ", " << blockSize;
            EXPECT_EQ (plainLimiter.holdCounter, blockLimiter.holdCounter) << c.name << ", " << blockSize;
        }
    }
}

TEST_F (OutputStageFixture, LimiterHoldsALoudSineNearFullScale)
{
    set ("dry", -48.0f);
    set ("wet", 0.0f);
    settle();

    float peak = 0.0f;
    for (int b = 0; b < 400; ++b)
    {
        juce::AudioBuffer<float> wet (2, blockSize), dry (2, blockSize);
        dry.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                wet.setSample (c, i, 10.0f * std::sin (2.0f * juce::MathConstants<float>::pi * 441.0f * (float) (b * blockSize + i) / 44100.0f));

        stage->process (wet, dry, blockSize);

        if (b >= 300)
            peak = juce::jmax (peak, wet.getMagnitude (0, 0, blockSize));
    }

    EXPECT_GT (peak, 0.95f);
    EXPECT_LE (peak, 0.991f);
}

// Levels that move every sample take a cheaper power of ten: within a float rounding of the
// gain of steady levels over the whole range, and silent at and below the bottom of it.
// A constant dry level under a moving wet one mixes in one pass: each output sample must be
// wet times the moving gain plus dry times the constant one, as the passes one after the other
// give it, to the bit, for a dry level at the minimum (gain 0), at 0 dB (gain 1) and between.
TEST (OutputStage, ConstantDryUnderAMovingWetLevelMixesAsEachLevelApart)
{
    for (const auto dryLevel : { qz::DryWetProcessor::minimumLevel, 0.0f, -6.0f, 18.0f })
    {
        // The stage under test, and a twin whose levels are only read, to know what they were.
        OutputStageRig rig, levelsOnly;
        juce::Random random (5);
        juce::AudioBuffer<float> dryLevels (2, OutputStageRig::blockSize), wetLevels (2, OutputStageRig::blockSize);
        int movingBlocks = 0;

        for (int block = 0; block < 40; ++block)
        {
            for (auto* r : { &rig, &levelsOnly })
            {
                r->set ("dry", dryLevel);
                r->set ("wet", -30.0f + (float) (block % 7) * 6.0f); // a new wet level every block keeps it moving
            }

            // Whole blocks and shorter ones, so the mix's groups of four leave a rest too.
            const auto n = OutputStageRig::blockSize - block % 4;
            juce::AudioBuffer<float> wet (2, n), dry (2, n);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                {
                    wet.setSample (c, i, 2.0f * random.nextFloat() - 1.0f);
                    dry.setSample (c, i, i == 3 ? -0.0f : 0.2f * (2.0f * random.nextFloat() - 1.0f)); // below the limiter
                }

            auto expected = wet;
            rig.stage->process (wet, dry, n);

            const auto dryConstant = levelsOnly.stage->getParameters().dryLevel.getRealValuesBlock (
                dryLevels.getArrayOfWritePointers(), 0, n, true);
            const auto wetConstant = levelsOnly.stage->getParameters().wetLevel.getRealValuesBlock (
                wetLevels.getArrayOfWritePointers(), 0, n, true);

            // The first blocks, while the dry level settles, take the general passes.
            if (! dryConstant)
                continue;

            movingBlocks += wetConstant ? 0 : 1;

            for (int c = 0; c < 2; ++c)
            {
                const auto dryGain = qz::DryWetProcessor::levelToGain (dryLevels.getSample (c, 0));

                for (int i = 0; i < n; ++i)
                {
                    const auto wetGain = wetConstant ? qz::DryWetProcessor::levelToGain (wetLevels.getSample (c, 0))
                                                     : qz::DryWetProcessor::movingLevelToGain (wetLevels.getSample (c, i));
                    const auto drySample = dryGain == 0.0f ? 0.0f : dry.getSample (c, i) * dryGain;
                    const auto want = expected.getSample (c, i) * wetGain + drySample;
                    ASSERT_TRUE (sameBits (wet.getSample (c, i), want))
                        << dryLevel << " dB, block " << block << ", channel " << c << ", sample " << i << ": "
                        << wet.getSample (c, i) << " / " << want;
                }
            }
        }

        EXPECT_GT (movingBlocks, 25) << dryLevel;
    }
}

TEST (OutputStage, MovingLevelsGiveTheGainWithinAFloatRounding)
{
    using qz::DryWetProcessor;

    for (float level = DryWetProcessor::minimumLevel; level <= 18.0f; level += 0.0137f)
    {
        const auto steady = (double) DryWetProcessor::levelToGain (level);
        const auto moving = (double) DryWetProcessor::movingLevelToGain (level);

        if (level <= DryWetProcessor::minimumLevel)
            EXPECT_EQ (moving, 0.0) << level;
        else
            ASSERT_LE (std::abs (moving - steady), steady * 1.2e-7) << level;
    }

    EXPECT_EQ (DryWetProcessor::movingLevelToGain (0.0f), 1.0f);
    EXPECT_EQ (DryWetProcessor::movingLevelToGain (-100.0f), 0.0f);

    // A block of levels, converted two at a time, gives each level's gain to the bit: every
    // level of the range at a fine step, whole and half decibels (where the floor of the
    // power of two changes), the minimum and what lies below it, NaN, and an odd count.
    std::vector<float> levels;

    for (float level = DryWetProcessor::minimumLevel - 1.0f; level <= 18.0f; level += 0.00093f)
        levels.push_back (level);

    for (int tenth = -490; tenth <= 180; ++tenth)
        levels.push_back ((float) tenth * 0.1f);

    for (const auto special : { DryWetProcessor::minimumLevel, std::nextafter (DryWetProcessor::minimumLevel, 0.0f), -0.0f,
                                std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 1.0e-30f,
                                -1.0e-30f, 18.0f, 6.0206f })
        levels.push_back (special);

    if (levels.size() % 2 == 0)
        levels.push_back (-3.0f);

    auto gains = levels;
    DryWetProcessor::movingLevelsToGains (gains.data(), (int) gains.size());

    for (size_t i = 0; i < levels.size(); ++i)
        ASSERT_TRUE (sameBits (gains[i], DryWetProcessor::movingLevelToGain (levels[i]))) << levels[i];
}
