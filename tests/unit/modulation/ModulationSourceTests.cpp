/*
 * Tests the base ModulationSource through LineSource, which writes a known straight line per
 * channel: processBlock must report each channel's absolute peak as its display value, refuse
 * empty, negative or oversized ranges without calling process, and neither allocate nor lock. The
 * SourceGain fixture then checks the gain parameter's naming and range, and per-channel scaling by
 * the gain plus modulation, clipped to 0–100 %. Its helpers are meant to run in order: prepare,
 * then setGainPercent to settle the smoother, optionally modulate, then scaleOfOnes.
 */
#include "unit/support/JuceAssertionWatch.h"
#include "unit/support/RealtimeProbe.h"
#include "unit/support/StubProcessor.h"
#include "unit/support/TestSupport.h"

#include "modulation/ModulationSource.h"
#include "modulation/SourceGain.h"

#include <gtest/gtest.h>

#include <vector>

using namespace shardex::test;

namespace
{
/** Writes a straight line per channel, from `from` at the range's first sample to `to` at its
    last, and remembers how it was called. */
class LineSource : public qz::ModulationSource
{
public:
    /** Prepared as the engine does it: output sized to the block size. */
    explicit LineSource (int preparedSize) : qz::ModulationSource ("LfoProcessor0", "LFO 1")
    {
        // processBlock refuses any range past this prepared size, so the buffer must be sized here
        // rather than grown later.
        output.setSize (2, preparedSize);
        output.clear();
    }

    bool hasModulatedParameters() override { return false; }
    void reset() override {}
    void prepare (int, float) override {}

    void process (float* const* channels, int start, int n, int numChannels) override
    {
        ++calls;
        lastChannels = numChannels;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                channels[ch][start + i] = n == 1 ? from[ch] : from[ch] + (to[ch] - from[ch]) * (float) i / (float) (n - 1);
    }

    float from[2] { 0.0f, 0.0f }, to[2] { 0.0f, 0.0f };
    // calls shows whether processBlock reached process at all, and lastChannels checks that it
    // passes two channels.
    int calls = 0, lastChannels = 0;
};
}

TEST (ModulationSource, DisplayIsTheAbsolutePeakOfEachChannel)
{
    // display values are the largest magnitude in the range, so a negative endpoint can set the
    // peak.
    struct Case { int start, count; float fromL, toL, fromR, toR, displayL, displayR; };
    const Case cases[] = {
        { 0, 64, -0.8f, 0.5f, 0.1f, 0.3f, 0.8f, 0.3f },   // negative peak wins
        { 10, 20, 0.2f, 0.9f, -0.1f, -0.6f, 0.9f, 0.6f },
        { 5, 1, -0.4f, -0.4f, 0.7f, 0.7f, 0.4f, 0.7f },   // one sample: its magnitude
        { 63, 1, 0.0f, 0.0f, -1.0f, -1.0f, 0.0f, 1.0f },  // the last prepared sample
        { 1, 7, 0.1f, -0.95f, 0.3f, 0.2f, 0.95f, 0.3f },  // the peak among the samples after the last four
        { 2, 9, -0.7f, 0.6f, 0.5f, -0.2f, 0.7f, 0.5f },   // the peak first
        { 0, 3, 0.25f, -0.5f, -0.0f, -0.0f, 0.5f, 0.0f },  // shorter than four; a negative zero
    };

    for (const auto& c : cases)
    {
        LineSource s (64);
        s.from[0] = c.fromL; s.to[0] = c.toL;
        s.from[1] = c.fromR; s.to[1] = c.toR;

        // Only [start, start + count) is written.
        s.processBlock (c.start, c.count);

        EXPECT_FLOAT_EQ (s.displayLeft.load(), c.displayL) << "range " << c.start << "+" << c.count;
        EXPECT_FLOAT_EQ (s.displayRight.load(), c.displayR) << "range " << c.start << "+" << c.count;
        EXPECT_EQ (s.lastChannels, 2);
        EXPECT_FALSE (s.output.hasBeenCleared());
    }
}

TEST (ModulationSource, EmptyOrNegativeRangeChangesNothing)
{
    // The three pairs are a zero count, a negative count and a negative start.
    for (auto [start, count] : { std::pair { 0, 0 }, std::pair { 4, -3 }, std::pair { -1, 4 } })
    {
        LineSource s (16);
        s.from[0] = s.to[0] = 0.5f;
        // A first valid block leaves 0.5 in output and display, so a refused call that wrote
        // anything would show -0.9 instead.
        s.processBlock (0, 16);
        s.from[0] = s.to[0] = -0.9f;

        s.processBlock (start, count);

        EXPECT_EQ (s.calls, 1);
        EXPECT_FLOAT_EQ (s.displayLeft.load(), 0.5f);
        EXPECT_FLOAT_EQ (s.output.getSample (0, 0), 0.5f);
    }
}

TEST (ModulationSource, RangeBeyondThePreparedBufferIsRefused)
{
    struct Case { int prepared, start, count; };
    // The second case ends at sample 68, past 64; the third asks for one sample of a buffer
    // prepared with none.
    const Case cases[] = { { 64, 0, 65 }, { 64, 60, 8 }, { 0, 0, 1 } };

    for (const auto& c : cases)
    {
        LineSource s (c.prepared);
        s.from[0] = s.to[0] = 0.5f;

        {
            const juceassertions::ScopedExpected assertions;
            s.processBlock (c.start, c.count);
            // The refusal is expected to raise a debug assertion, which ScopedExpected catches
            // instead of letting it abort the test.
            EXPECT_TRUE (assertions.sawOneIfDebugBuild()) << "a caller breaking the block contract must be loud in debug";
        }

        EXPECT_EQ (s.calls, 0);
        EXPECT_EQ (s.output.getNumSamples(), c.prepared) << "the buffer is never grown on the audio thread";
        // No block ran, so the display keeps its initial 0.
        EXPECT_EQ (s.displayLeft.load(), 0.0f);
    }
}

TEST (ModulationSource, ProcessBlockNeitherAllocatesNorLocks)
{
    LineSource s (256);
    s.from[0] = -1.0f; s.to[0] = 1.0f;

    ScopedRealtimeProbe probe;
    s.processBlock (0, 256);
    // Sixteen one-sample calls cover the per-sample path as well as the whole block.
    for (int i = 0; i < 16; ++i)
        s.processBlock (i, 1);

    EXPECT_EQ (probe.allocations(), 0);
    EXPECT_EQ (probe.locks(), 0);
}

//==============================================================================
namespace
{
struct SourceGain : ::testing::Test
{
    static constexpr int blockSize = 32;

    // The parameter ID "env0Gain" and its names come from these prefixes, as the naming test
    // checks.
    SourceGain() : gain (proc.tree, "env0", "ENV 1 - ", "ENVs > ENV 1 - ") {}

    void setGainPercent (float percent)
    {
        auto* p = proc.tree.getParameter ("env0Gain");
        // The host value is normalised, so the percentage is converted to 0..1 first.
        p->setValueNotifyingHost (p->convertTo0to1 (percent));
        gain.gainParam->modulationBuffer.setSize (2, blockSize);
        // A cleared modulation buffer means the settling run below reads no modulation.
        gain.gainParam->modulationBuffer.clear();
        // Let the smoother arrive before measuring.
        std::vector<float> l (2048), r (2048);
        float* ch[] { l.data(), r.data() };
        // 2048 samples let the smoother reach its target; the values written are thrown away.
        gain.gainParam->getNormalisedValuesBlock (ch, 0, 2048, true);
    }

    void modulate (float modLeft, float modRight)
    {
        auto& m = gain.gainParam->modulationBuffer;
        m.setSize (2, blockSize);
        juce::FloatVectorOperations::fill (m.getWritePointer (0), modLeft, blockSize);
        // Filling the buffer leaves it no longer marked cleared, which is how modulation is seen
        // as present.
        juce::FloatVectorOperations::fill (m.getWritePointer (1), modRight, blockSize);
    }

    /** Runs ones through the gain and returns the scaled left and right at the range's start. */
    std::pair<float, float> scaleOfOnes (int numChannels, int start = 0, int count = blockSize)
    {
        left.assign (blockSize, 1.0f);
        right.assign (blockSize, 1.0f);
        float* ch[] { left.data(), right.data() };
        gain.process (ch, start, count, numChannels);
        // Only the range's first sample is returned; the vectors stay readable for checks on other
        // samples.
        return { left[(size_t) start], right[(size_t) start] };
    }

    StubProcessor proc;
    qz::SourceGain gain;
    std::vector<float> left, right;
};
}

TEST_F (SourceGain, ParameterAndDestinationAreNamedFromThePrefixes)
{
    auto* p = dynamic_cast<juce::AudioParameterFloat*> (proc.tree.getParameter ("env0Gain"));
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (p->getName (100), "ENV 1 - Gain");
    EXPECT_EQ (p->getLabel(), " %");
    EXPECT_EQ (p->range.start, 0.0f);
    EXPECT_EQ (p->range.end, 100.0f);
    EXPECT_EQ (p->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()), 100.0f);
    EXPECT_TRUE (p->isAutomatable());
    EXPECT_EQ (gain.gainParam->paramID, "env0Gain");
    EXPECT_EQ (gain.gainParam->destinationName, "ENVs > ENV 1 - Gain");
}

TEST_F (SourceGain, GainAndModulationScaleEachChannel)
{
    struct Case { float percent, modLeft, modRight, expectLeft, expectRight; };
    const Case cases[] = {
        { 100.0f, 0.0f, 0.0f, 1.0f, 1.0f },
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        { 50.0f, 0.0f, 0.25f, 0.5f, 0.75f },
        { 50.0f, 0.0f, 0.75f, 0.5f, 1.0f },   // clipped at 100 %
        { 50.0f, -0.75f, 0.0f, 0.0f, 0.5f },  // clipped at 0 %
    };

    // prepare is called once, before every case, since unprepared calls leave the signal unscaled.
    gain.prepare (blockSize);

    for (const auto& c : cases)
    {
        setGainPercent (c.percent);
        if (c.modLeft != 0.0f || c.modRight != 0.0f)
            modulate (c.modLeft, c.modRight);

        // For example, 50 % with 0.25 of right modulation gives 0.5 on the left and 0.75 on the
        // right.
        auto [l, r] = scaleOfOnes (2);

        EXPECT_NEAR (l, c.expectLeft, 1.0e-5f) << c.percent << " % " << c.modLeft;
        EXPECT_NEAR (r, c.expectRight, 1.0e-5f) << c.percent << " % " << c.modRight;
        // The last sample is checked too, so the whole block carries the same scale.
        EXPECT_NEAR (left.back(), c.expectLeft, 1.0e-5f);
        EXPECT_NEAR (right.back(), c.expectRight, 1.0e-5f);
    }
}

TEST_F (SourceGain, OnlyTheRequestedRangeIsScaled)
{
    gain.prepare (blockSize);
    setGainPercent (50.0f);

    scaleOfOnes (2, 8, 4);

    // Samples 7 and 12 lie just outside [8, 12) and must stay at 1.
    EXPECT_EQ (left[7], 1.0f);
    EXPECT_NEAR (left[8], 0.5f, 1.0e-5f);
    EXPECT_NEAR (right[11], 0.5f, 1.0e-5f);
    EXPECT_EQ (right[12], 1.0f);
}

TEST_F (SourceGain, UnusableCallsLeaveTheSignalUnscaled)
{
    setGainPercent (50.0f);

    EXPECT_EQ (scaleOfOnes (2), std::make_pair (1.0f, 1.0f)) << "before prepare";

    gain.prepare (blockSize);
    EXPECT_EQ (scaleOfOnes (1), std::make_pair (1.0f, 1.0f)) << "one channel";
    // 16 + 32 = 48 runs past the 32 prepared samples.
    EXPECT_EQ (scaleOfOnes (2, 16, blockSize), std::make_pair (1.0f, 1.0f)) << "past the prepared size";
}

TEST_F (SourceGain, ProcessNeitherAllocatesNorLocks)
{
    gain.prepare (blockSize);
    setGainPercent (80.0f);
    // Opposite signs per channel make the two channels differ, so both are scaled separately under
    // the probe.
    modulate (0.1f, -0.1f);
    left.assign (blockSize, 1.0f);
    right.assign (blockSize, 1.0f);
    float* ch[] { left.data(), right.data() };

    ScopedRealtimeProbe probe;
    gain.process (ch, 0, blockSize, 2);

    EXPECT_EQ (probe.allocations(), 0);
    EXPECT_EQ (probe.locks(), 0);
}
