#include "unit/support/SourceTestProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

using namespace shardex::test;

namespace
{
float maxDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from)
{
    float worst = 0.0f;

    for (size_t i = from; i < juce::jmin (a.size(), b.size()); ++i)
        worst = juce::jmax (worst, std::abs (a[i] - b[i]));

    return worst;
}

void expectPeriod (const std::vector<float>& signal, int expectedSamples, int from)
{
    const auto crossings = upwardCrossings (signal, 0.5f, from);
    ASSERT_GE (crossings.size(), 2u);

    for (size_t i = 1; i < crossings.size(); ++i)
        EXPECT_NEAR (crossings[i] - crossings[i - 1], expectedSamples, 2);
}
}

TEST (Lfo, NewInstancesStartAtTheirDefaultRate)
{
    SourceRig rig;
    auto& p = *rig.p;

    for (const auto* prefix : { "lfo0", "lfo1", "lfo2", "stepSequencer0", "stepSequencer1" })
    {
        EXPECT_FLOAT_EQ (p.getReal (juce::String (prefix) + "FreeRate"), 2.0f) << prefix;
        EXPECT_FLOAT_EQ (p.valuesAfterConstruction[juce::String (prefix) + "FreeRate"], 2.0f) << prefix;
        EXPECT_FLOAT_EQ (p.getReal (juce::String (prefix) + "SyncedPeriod"), 19.0f) << prefix;
        EXPECT_FLOAT_EQ (p.getReal (juce::String (prefix) + "SyncOrFree"), 0.0f) << prefix;
    }

    // A sine at 2 Hz: one cycle every 24000 samples at 48 kHz.
    auto out = rig.render (*p.lfos[0], 100000);
    expectPeriod (out[0], 24000, 1000);
    EXPECT_EQ (p.lfos[0]->getShape(), 0);
}

TEST (Lfo, WaveformValuesSelectShapes)
{
    // sine, square, triangle, random, rising ramp, falling ramp; the unlabelled rest is random
    const int expected[] = { 0, 1, 2, 5, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5 };

    for (int v = 0; v <= 16; ++v)
        EXPECT_EQ (qz::LfoProcessor::shapeForWaveformValue ((float) v), expected[v]) << v;

    EXPECT_EQ (qz::LfoProcessor::shapeForWaveformValue (4.9f), 3);
    EXPECT_EQ (qz::LfoProcessor::shapeForWaveformValue (-3.0f), 0);

    SourceRig rig;
    rig.p->setReal ("lfo1Waveform", 5.0f);
    EXPECT_EQ (rig.p->lfos[1]->getShape(), 4);
    EXPECT_EQ (rig.p->getParameterTree().getParameter ("lfo1Waveform")->getCurrentValueAsText(), "ramp Down");
}

TEST (Lfo, TableShapesOverOneCycle)
{
    qz::LfoWaveTableSet tables;
    tables.setSampleRate (48000.0f);
    tables.setFrequency (1.0f);
    EXPECT_DOUBLE_EQ (tables.getIncrement(), (double) (1.0f * (4096.0f / 48000.0f)));

    // value at 0, 1/4, 1/2, 3/4 of the cycle
    struct Case { int shape; float at[4]; };
    const Case cases[] = {
        { qz::LfoWaveTableSet::sine, { 0.5f, 1.0f, 0.5f, 0.0f } },
        { qz::LfoWaveTableSet::square, { 1.0f, 1.0f, 0.0f, 0.0f } },
        { qz::LfoWaveTableSet::triangle, { 0.5f, 1.0f, 0.5f, 0.0f } },
        { qz::LfoWaveTableSet::rampUp, { 0.0f, 0.25f, 0.5f, 0.75f } },
        { qz::LfoWaveTableSet::rampDown, { 1.0f, 0.75f, 0.5f, 0.25f } },
    };

    for (const auto& c : cases)
    {
        tables.selectShape (c.shape);
        tables.setPhase (0.0);
        std::vector<float> cycle (48000);

        for (auto& s : cycle)
            s = tables.nextSample();

        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR (cycle[(size_t) q * 12000], c.at[q], 1e-3f) << "shape " << c.shape << " quarter " << q;

        for (auto s : cycle)
        {
            EXPECT_GE (s, 0.0f);
            EXPECT_LE (s, 1.0f);
        }

        if (c.shape == qz::LfoWaveTableSet::square)
        {
            // Interpolated across the edge within one table point.
            EXPECT_EQ (cycle[23980], 1.0f);
            EXPECT_EQ (cycle[24020], 0.0f);
        }
    }
}

TEST (Lfo, PhaseOffsetsShiftTheChannels)
{
    SourceRig rig;
    auto& p = *rig.p;

    // Half a cycle apart: the two sines always add up to 1.
    p.setReal ("lfo0PhaseRight", 50.0f);
    auto opposite = rig.render (*p.lfos[0], 30000);

    for (size_t i = 2000; i < opposite[0].size(); i += 97)
        EXPECT_NEAR (opposite[0][i] + opposite[1][i], 1.0f, 1e-3f) << i;

    // 60 % + 70 % wraps to 30 %: the right channel of LFO 2 plays LFO 3's left channel.
    p.setReal ("lfo1PhaseOffset", 60.0f);
    p.setReal ("lfo1PhaseRight", 70.0f);
    p.setReal ("lfo2PhaseOffset", 30.0f);
    auto wrapped = rig.render (*p.lfos[1], 30000);
    auto reference = rig.render (*p.lfos[2], 30000);
    EXPECT_LT (maxDifference (wrapped[1], reference[0], 2000), 1e-4f);
}

TEST (Lfo, RandomShapeHoldsOneValuePerCycle)
{
    SourceRig rig;
    auto& p = *rig.p;
    constexpr int cycle = 2400;  // 20 Hz at 48 kHz

    p.setReal ("lfo0Waveform", 3.0f);
    p.setReal ("lfo0FreeRate", 20.0f);
    p.setReal ("lfo0PhaseRight", 25.0f);
    auto out = rig.render (*p.lfos[0], 12 * cycle);
    const auto& left = out[0];
    const auto& right = out[1];

    // Nothing was drawn in the first cycle.
    EXPECT_NEAR (left[(size_t) cycle / 2], 0.0f, 1e-6f);

    juce::Array<float> held;

    for (int k = 2; k < 11; ++k)
    {
        const auto start = (size_t) (k * cycle + 200), end = (size_t) ((k + 1) * cycle - 200);
        EXPECT_NEAR (left[start], left[end], 1e-4f) << "cycle " << k;
        held.addIfNotAlreadyThere (left[start]);

        // The right channel draws the same values a quarter cycle earlier.
        EXPECT_NEAR (right[start - cycle / 4], left[start], 1e-4f) << "cycle " << k;
    }

    EXPECT_GT (held.size(), 5);
}

TEST (Lfo, ZeroRateFreezesTablesAndHoldsRandomAtMaximum)
{
    SourceRig rig;
    auto& p = *rig.p;
    p.setReal ("lfo1Waveform", 3.0f);
    rig.render (*p.lfos[0], 1024);
    rig.render (*p.lfos[1], 1024);

    p.setReal ("lfo0FreeRate", 0.0f);
    p.setReal ("lfo1FreeRate", 0.0f);
    auto sine = rig.render (*p.lfos[0], 4096);
    auto random = rig.render (*p.lfos[1], 4096);

    EXPECT_NEAR (sine[0][2000], sine[0].back(), 1e-6f);
    EXPECT_NEAR (random[0].back(), 1.0f, 1e-5f);
    EXPECT_NEAR (random[1].back(), 1.0f, 1e-5f);
}

TEST (Lfo, SyncedPeriodFollowsTheHostTempo)
{
    struct Case { double bpm; int denominator; float period; int samples; };
    const Case cases[] = {
        { 120.0, 4, 19.0f, 24000 },  // "1/4": 2 Hz
        { 120.0, 8, 19.0f, 48000 },  // "1/4" in 6/8: 1 Hz
        { 90.0, 4, 22.0f, 16000 },   // "1/8": 3 Hz
    };

    for (const auto& c : cases)
    {
        SourceRig rig;
        auto& p = *rig.p;
        rig.head.bpm = c.bpm;
        rig.head.denominator = c.denominator;
        p.setReal ("lfo0SyncOrFree", 1.0f);
        p.setReal ("lfo0SyncedPeriod", c.period);

        auto out = rig.render (*p.lfos[0], 5 * c.samples);
        expectPeriod (out[0], c.samples, c.samples / 2);
    }
}

TEST (Lfo, SyncedLfoLocksToTheHostPositionWhilePlaying)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& lfo = *p.lfos[0];
    p.setReal ("lfo0SyncOrFree", 1.0f);
    p.setReal ("lfo0Waveform", 4.0f);  // rising ramp: the output is the phase
    rig.render (lfo, 2048);

    // "1/4" in 4/4 is one beat: ppq 10.25 is a quarter into a cycle.
    rig.head.playing = true;
    rig.head.ppq = 10.25;
    auto out = rig.render (lfo, 4 * SourceRig::blockSize);
    const auto perSample = 2.0 / SourceRig::sampleRate;

    for (int j : { 200, 511, 700, 1500, 2000 })
        EXPECT_NEAR (out[0][(size_t) j], 0.25 + j * perSample, 2e-3) << j;
}

TEST (Lfo, SampleBySampleRunKeepsMovingWhileSyncedAndPlaying)
{
    SourceRig rig;
    auto& p = *rig.p;
    auto& blockwise = *p.lfos[0];
    auto& perSample = *p.lfos[1];

    for (const auto* id : { "lfo0", "lfo1" })
    {
        p.setReal (juce::String (id) + "SyncOrFree", 1.0f);
        p.setReal (juce::String (id) + "Waveform", 4.0f);
    }

    rig.render (blockwise, 2048);
    rig.render (perSample, 2048);
    rig.head.playing = true;

    for (int block = 0; block < 6; ++block)
    {
        const auto ppq = rig.head.ppq;
        auto expected = rig.render (blockwise, SourceRig::blockSize);

        // A connection into its own gain makes the engine run it one sample at a time.
        rig.head.ppq = ppq;
        markModulated (*perSample.gain->gainParam);

        for (int s = 0; s < SourceRig::blockSize; ++s)
            perSample.processBlock (s, 1);

        rig.head.advance (SourceRig::blockSize, SourceRig::sampleRate);
        std::vector<float> got (perSample.output.getReadPointer (0), perSample.output.getReadPointer (0) + SourceRig::blockSize);

        EXPECT_LT (maxDifference (got, expected[0], 0), 1e-4f) << "block " << block;
        EXPECT_GT (got.back() - got.front(), 0.015f) << "block " << block;  // 512 samples of a 2 Hz ramp
    }
}

namespace
{
/** The sync switch as LFOs and step sequencers share it. */
template <typename Source>
void checkSyncSwitch (SourceRig& rig, Source& source, const juce::String& prefix)
{
    auto& p = *rig.p;

    // A preset restating the mode leaves the rates alone.
    p.setReal (prefix + "FreeRate", 5.0f);
    source.parameterChanged (prefix + "SyncOrFree", 0.0f);
    EXPECT_FLOAT_EQ (p.getReal (prefix + "FreeRate"), 5.0f);

    // Free at 2 Hz to synced: the nearest period is "1/4", and the free rate shows 2 Hz.
    p.setReal (prefix + "FreeRate", 2.0f);
    p.setReal (prefix + "SyncedPeriod", 3.0f);
    p.setReal (prefix + "SyncOrFree", 1.0f);
    EXPECT_FLOAT_EQ (p.getReal (prefix + "SyncedPeriod"), 19.0f);
    EXPECT_NEAR (p.getReal (prefix + "FreeRate"), 2.0f, 1e-4f);
    p.setReal (prefix + "SyncedPeriod", 3.0f);
    source.parameterChanged (prefix + "SyncOrFree", 1.0f);
    EXPECT_FLOAT_EQ (p.getReal (prefix + "SyncedPeriod"), 3.0f);

    // Synced "1/64T" (48 Hz) back to free: clipped to the top of the free range.
    p.setReal (prefix + "SyncedPeriod", 32.0f);
    rig.render (source, 1024);
    p.setReal (prefix + "SyncOrFree", 0.0f);
    EXPECT_FLOAT_EQ (p.getReal (prefix + "FreeRate"), 20.0f);
    EXPECT_FLOAT_EQ (p.getReal (prefix + "SyncedPeriod"), 32.0f);

    // Frozen rates keep their values through a switch either way.
    auto& frozen = *p.getFrozenParams();
    p.setReal (prefix + "FreeRate", 5.0f);
    p.setReal (prefix + "SyncedPeriod", 10.0f);
    frozen.setFrozen (prefix + "FreeRate", true);
    frozen.setFrozen (prefix + "SyncedPeriod", true);
    p.setReal (prefix + "SyncOrFree", 1.0f);
    EXPECT_TRUE (source.getRate (0).isSynced());
    EXPECT_FLOAT_EQ (p.getReal (prefix + "FreeRate"), 5.0f);
    EXPECT_FLOAT_EQ (p.getReal (prefix + "SyncedPeriod"), 10.0f);
    p.setReal (prefix + "SyncOrFree", 0.0f);
    EXPECT_FLOAT_EQ (p.getReal (prefix + "FreeRate"), 5.0f);
}
}

TEST (Lfo, SyncSwitchWritesTheSpeedBackOnlyOnARealChange)
{
    {
        SCOPED_TRACE ("LFO");
        SourceRig rig;
        checkSyncSwitch (rig, *rig.p->lfos[0], "lfo0");
    }
    {
        SCOPED_TRACE ("step sequencer");
        SourceRig rig;
        checkSyncSwitch (rig, *rig.p->sequencers[0], "stepSequencer0");
    }
}

// Blocks that find nothing to set up take a shorter path; it must give, block by block and
// to the bit, what the general path gives, through every change that ends or interrupts it.
TEST (Lfo, SettledBlocksGiveWhatTheGeneralPathGives)
{
    struct Case
    {
        const char* name;
        std::vector<BlockChange> changes;
    };

    const Case cases[] = {
        { "steady", {} },
        { "rate", { { 10, "FreeRate", 7.5f }, { 40, "FreeRate", 0.0f }, { 50, "FreeRate", 3.0f } } },
        { "phase offset", { { 8, "PhaseOffset", 25.0f }, { 30, "PhaseOffset", 100.0f } } },
        { "phase difference on and off", { { 5, "PhaseRight", 30.0f }, { 20, "PhaseRight", 0.0f } } },
        // Changes within the smoothing's smallest step land at once, in a block found constant.
        { "nudged", { { 20, "PhaseOffset", 0.005f }, { 30, "PhaseRight", 0.005f }, { 40, "PhaseRight", 0.0f },
                      { 45, "FreeRate", 2.0002f } } },
        { "shape", { { 6, "Waveform", 3.0f }, { 12, "FreeRate", 11.0f }, { 30, "Waveform", 1.0f }, { 45, "Waveform", 3.0f } } },
        { "sync", { { 0, "play", 1.0f }, { 10, "SyncOrFree", 1.0f }, { 30, "SyncOrFree", 0.0f } } },
        { "skipped", { { 10, "skip", 0.0f }, { 11, "skip", 0.0f }, { 12, "FreeRate", 4.0f }, { 13, "skip", 0.0f } } },
        { "gain", { { 7, "Gain", 40.0f }, { 25, "Gain", 100.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectSettledPathGivesTheGeneralPaths (c.changes, "lfo0", [] (SourceTestProcessor& p) -> qz::LfoProcessor& { return *p.lfos[0]; });
    }
}

// A block of a table shape, alone or beside the other channel, gives the samples and the
// position that reading sample by sample gives, to the bit: on the positions a free-running
// LFO keeps (whose block runs on exact integers) and off them (after a jump to a host's phase,
// or with an offset finer than those positions), also when the rate or the offset moves onto
// those positions or off them between blocks.
TEST (LfoWaveTableSet, BlocksGiveWhatSampleBySampleReadingGives)
{
    struct Case
    {
        float rate, hz, offset;
        double phase;  // < 0: none set
        int shape;
        float laterHz = -1.0f, laterOffset = -1.0f;  // set half-way, between blocks (< 0: kept)
        double laterPhase = -1.0;
    };

    const Case cases[] = {
        { 48000.0f, 2.0f, 0.0f, -1.0, qz::LfoWaveTableSet::sine },
        { 44100.0f, 7.3f, 0.4f, -1.0, qz::LfoWaveTableSet::triangle },
        { 96000.0f, 0.05f, 0.0f, -1.0, qz::LfoWaveTableSet::rampUp },
        { 48000.0f, 19.9f, 0.9999f, -1.0, qz::LfoWaveTableSet::square },
        { 48000.0f, 2.0f, 0.0f, 0.37182818284590452, qz::LfoWaveTableSet::sine },
        { 44100.0f, 3.0f, 1.0e-9f, -1.0, qz::LfoWaveTableSet::rampDown },
        { 192000.0f, 0.001f, 0.5f, 0.999999999, qz::LfoWaveTableSet::sine },
        // A step or an offset finer than the positions' grid, and back onto it.
        { 48000.0f, 5.0f, 0.25f, -1.0, qz::LfoWaveTableSet::sine, 5.0f, 1.0e-9f },
        { 48000.0f, 5.0f, 1.0e-9f, -1.0, qz::LfoWaveTableSet::triangle, 3.0f, 0.25f },
        { 48000.0f, 6.0f, 0.0f, -1.0, qz::LfoWaveTableSet::rampUp, 1.0e-8f, -1.0f },
        { 48000.0f, 1.0e-8f, 0.0f, -1.0, qz::LfoWaveTableSet::sine, 6.0f, -1.0f },
        // A jump to a host's phase off the grid after blocks on it.
        { 48000.0f, 2.0f, 0.0f, -1.0, qz::LfoWaveTableSet::rampDown, -1.0f, -1.0f, 0.37182818284590452 },
    };

    auto configure = [] (qz::LfoWaveTableSet& set, const Case& c)
    {
        set.initialise (0.0f, 1.0f);
        set.selectShape (c.shape);
        set.setSampleRate (c.rate);
        set.setFrequency (c.hz);
        set.setPhaseOffset (c.offset);

        if (c.phase >= 0.0)
            set.setPhase (c.phase);
    };

    auto applyLaterSettings = [] (qz::LfoWaveTableSet& set, const Case& c)
    {
        if (c.laterHz >= 0.0f)
            set.setFrequency (c.laterHz);

        if (c.laterOffset >= 0.0f)
            set.setPhaseOffset (c.laterOffset);

        if (c.laterPhase >= 0.0)
            set.setPhase (c.laterPhase);
    };

    auto sameBits = [] (const std::vector<float>& a, const std::vector<float>& b)
    {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
    };

    constexpr int length = 20000;

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // Each case beside the next one in the table, as the two channels of an LFO.
        const auto& first = cases[i];
        const auto& second = cases[(i + 1) % std::size (cases)];
        qz::LfoWaveTableSet alone, pairFirst, pairSecond, referenceFirst, referenceSecond;
        configure (alone, first);
        configure (pairFirst, first);
        configure (referenceFirst, first);
        configure (pairSecond, second);
        configure (referenceSecond, second);

        std::vector<float> aloneOut (length), pairOutFirst (length), pairOutSecond (length);
        std::vector<float> expectedFirst (length), expectedSecond (length);
        juce::Random sizes ((juce::int64) i);

        auto laterSet = false;

        for (int start = 0; start < length;)
        {
            if (! laterSet && start >= length / 2)
            {
                laterSet = true;

                for (auto* set : { &alone, &pairFirst, &referenceFirst })
                    applyLaterSettings (*set, first);

                for (auto* set : { &pairSecond, &referenceSecond })
                    applyLaterSettings (*set, second);
            }

            const auto n = juce::jmin (1 + sizes.nextInt (700), length - start);
            alone.render (aloneOut.data() + start, n);
            qz::LfoWaveTableSet::renderPair (pairFirst, pairOutFirst.data() + start, pairSecond, pairOutSecond.data() + start, n);

            for (int k = start; k < start + n; ++k)
            {
                expectedFirst[(size_t) k] = referenceFirst.nextSample();
                expectedSecond[(size_t) k] = referenceSecond.nextSample();
            }

            // Every block ends where the samples read one by one end, to the bit.
            ASSERT_EQ (alone.getPosition(), referenceFirst.getPosition()) << "case " << i << ", block at " << start;
            ASSERT_EQ (pairFirst.getPosition(), referenceFirst.getPosition()) << "case " << i << ", block at " << start;
            ASSERT_EQ (pairSecond.getPosition(), referenceSecond.getPosition()) << "case " << i << ", block at " << start;
            start += n;
        }

        EXPECT_TRUE (sameBits (aloneOut, expectedFirst)) << "case " << i;
        EXPECT_TRUE (sameBits (pairOutFirst, expectedFirst)) << "case " << i;
        EXPECT_TRUE (sameBits (pairOutSecond, expectedSecond)) << "case " << i;
        EXPECT_EQ (alone.getPosition(), referenceFirst.getPosition()) << "case " << i;
        EXPECT_EQ (pairFirst.getPosition(), referenceFirst.getPosition()) << "case " << i;
        EXPECT_EQ (pairSecond.getPosition(), referenceSecond.getPosition()) << "case " << i;
    }
}
