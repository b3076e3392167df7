/*
 * Checks the crossfading delay line and the comb filter built on it. Most checks run two or three
 * identical objects side by side, each fed by a different path: block runs, four-at-a-time runs,
 * moving-delay runs and plain per-sample readSample/writeSample. They then compare outputs bit for
 * bit with memcmp, along with read and write positions, fade counters, pending requests and clean
 * spans. The delay-line checks cover whole and fractional reads, 1024-sample crossfades that hold
 * one pending request, and clears that zero only the reachable samples. The comb checks cover how
 * cutoff and resonance map to delay and feedback, echo timing, reset, and when setting changes
 * take effect.
 */
#include "unit/support/FilterTestSupport.h"
#include "unit/support/RealtimeProbe.h"

#include "engine/CombFilter.h"
#include "engine/CrossfadingDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

using namespace shardex::test;

namespace
{
/** Runs the delay line as the comb does (read, then write) with x[n] = n, so each output tells
    how far back it read: delay = n - output. */
struct RampProbe
{
    // Holds the line by reference, so the line must outlive the probe; n starts at 0, so the ramp
    // starts at 0 as well.
    explicit RampProbe (CrossfadingDelayLine& l) : line (l) {}

    float next (float extra = 0.0f)
    {
        // Reads before writing, in the same order as the comb. With a delay of 10 at n = 100, the
        // read returns the value written ten calls earlier, which is 90.
        const auto out = line.readSample (0, extra);
        line.writeSample (0, (float) n);
        // Returns n minus the value read, then moves n on. In the example above this gives 100 -
        // 90 = 10, which is the delay in effect, including any fraction that extra adds.
        return (float) n++ - out;
    }

    void run (int samples)
    {
        for (int i = 0; i < samples; ++i)
            next();
    }

    CrossfadingDelayLine& line;
    // Counts the samples written so far, and is also the value written next; that makes every
    // stored sample equal to its own index.
    int n = 0;
};
}

//==============================================================================
TEST (CrossfadingDelayLine, ReadsWholeAndFractionalDelays)
{
    // A fade length of 1 makes the delay of 10 take effect at once. The 100 samples that follow
    // fill well past ten samples back.
    CrossfadingDelayLine line (1, 4096);
    line.setFadeLength (1);
    RampProbe probe (line);
    line.setDelay (0, 10.0f);
    probe.run (100);

    // A whole delay reads the stored sample as it is; 10.25 takes a quarter of the 11th back.
    EXPECT_EQ (probe.next(), 10.0f);
    // An extra of 0.25 reads a quarter sample further back: 0.75 of the sample 10 back plus 0.25
    // of the sample 11 back gives 10.25 on the ramp.
    EXPECT_EQ (probe.next (0.25f), 10.25f);
    EXPECT_EQ (probe.next (0.5f), 10.5f);

    // Across the wrap of the buffer.
    probe.run (4096 - 100);
    // These reads straddle the end of the 4096-sample buffer. The tolerance is 1e-3 because floats
    // near 4200 are about 0.0005 apart.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (probe.next (0.75f), 10.75f, 1.0e-3f);
}

TEST (CrossfadingDelayLine, DelayChangesCrossfadeAndQueueOnePendingValue)
{
    // The capacity of 8192 holds every delay used here, up to 500.
    CrossfadingDelayLine line (1, 8192);
    line.setFadeLength (1024);
    RampProbe probe (line);
    line.setDelay (0, 100.0f);
    // 2000 samples is more than the 1024-sample fade, so the first delay is fully in effect before
    // the change.
    probe.run (2000);
    ASSERT_TRUE (line.isStable (0));
    ASSERT_EQ (probe.next(), 100.0f);

    // Starts a 1024-sample fade from 100 to 300. Halfway through, at i = 512, the reading is 100 +
    // 200 * 512 / 1024 = 200.
    line.setDelay (0, 300.0f);
    EXPECT_FALSE (line.isStable (0));

    // Linear from 100 to 300 over 1024 samples.
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (probe.next(), 100.0f + 200.0f * (float) i / 1024.0f, 1.0e-2f) << i;

    // Requests during the fade wait; the later one replaces the earlier.
    line.setDelay (0, 50.0f);
    // Both requests arrive mid-fade. Only the last one, 500, is kept as pending, and the running
    // fade keeps its target of 300.
    line.setDelay (0, 500.0f);
    EXPECT_TRUE (line.hasPendingDelay (0));
    EXPECT_EQ (line.getTargetDelay (0), 300.0f);

    // The second half of the fade runs on unchanged, as if the pending request were not there.
    for (int i = 512; i < 1024; ++i)
        ASSERT_NEAR (probe.next(), 100.0f + 200.0f * (float) i / 1024.0f, 1.0e-2f) << i;

    // The first fade ended on 300; the pending 500 starts at once.
    EXPECT_EQ (line.getDelayInEffect (0), 300.0f);
    // Once the 1024th sample of the first fade is done, the pending 500 becomes the target right
    // away.
    EXPECT_EQ (line.getTargetDelay (0), 500.0f);
    EXPECT_FALSE (line.hasPendingDelay (0));
    // The new fade's first sample still reads 300, because its mix of the new delay is still zero.
    EXPECT_EQ (probe.next(), 300.0f);

    // 1 + 1023 = 1024 samples complete the second fade.
    probe.run (1023);
    EXPECT_TRUE (line.isStable (0));
    EXPECT_EQ (probe.next(), 500.0f);
}

TEST (CrossfadingDelayLine, ReturningToTheFadeTargetDropsThePendingRequest)
{
    // The fade is short (256 samples), so the 1000-sample runs below finish any fade they start.
    CrossfadingDelayLine line (1, 8192);
    line.setFadeLength (256);
    RampProbe probe (line);
    line.setDelay (0, 100.0f);
    probe.run (1000);

    // Starts a fade to 200; ten samples later the line is still mid-fade.
    line.setDelay (0, 200.0f);
    probe.run (10);
    // 400 becomes pending. Asking for 200 again, which is the running fade's target, drops the
    // pending request instead of queueing 200.
    line.setDelay (0, 400.0f);
    line.setDelay (0, 200.0f);
    EXPECT_FALSE (line.hasPendingDelay (0));

    // Once the fade ends, nothing pending remains, so the line settles on 200.
    probe.run (1000);
    EXPECT_TRUE (line.isStable (0));
    EXPECT_EQ (probe.next(), 200.0f);
}

TEST (CrossfadingDelayLine, ClearKeepsPositionsAndTheRunningFade)
{
    CrossfadingDelayLine line (1, 4096);
    line.setFadeLength (1024);
    RampProbe probe (line);
    line.setDelay (0, 10.0f);
    // 1100 samples end the first 1024-sample fade. The change to 20 then starts a new fade, and
    // 100 samples leave it about a tenth of the way through.
    probe.run (1100);
    line.setDelay (0, 20.0f);
    probe.run (100);

    // These three values are captured before clear so they can be compared after it.
    const auto write = line.getWritePosition (0), read = line.getReadPosition (0), fade = line.getFadeCounter (0);
    ASSERT_FALSE (line.isClear());
    line.clear();

    EXPECT_TRUE (line.isClear());
    EXPECT_EQ (line.getWritePosition (0), write);
    EXPECT_EQ (line.getReadPosition (0), read);
    EXPECT_EQ (line.getFadeCounter (0), fade);
    EXPECT_EQ (line.getTargetDelay (0), 20.0f);
    // Even mid-fade, with both delays mixed, a cleared line reads silence.
    EXPECT_EQ (line.readSample (0, 0.0f), 0.0f);
}

// Clearing zeroes only what the reads can reach; every later delay change zeroes what it
// reaches. A line full of loud samples, once cleared, must then read exactly as a line that
// never held anything, through delay jumps to near the capacity, fades, pending delays, block
// and sample runs, fractional reads and further clears.
TEST (CrossfadingDelayLine, ClearedLineReadsAsALineThatNeverHeldAnything)
{
    // A capacity of 5000 lets delays jump close to the full buffer.
    constexpr int capacity = 5000;
    CrossfadingDelayLine used (1, capacity), fresh (1, capacity);
    // A feedback of 0.7 keeps old content circulating, so any stale loud sample left by the clear
    // would show up in later output.
    const auto feedback = [] (float x, float delayed) noexcept { return x + 0.7f * delayed; };

    for (auto* line : { &used, &fresh })
    {
        line->setFadeLength (64);
        line->setDelay (0, 120.0f);
    }

    // The same positions in both; every sample of the used line loud, the fresh one silent.
    auto loud = makeNoise (3 * capacity, 1.0f, 5);
    std::vector<float> silence (loud.size(), 0.0f);
    // Three capacities' worth of loud noise wraps the buffer three times, leaving every slot
    // nonzero. The identity feedback just stores the input.
    used.process (0, 0.0f, loud.data(), (int) loud.size(), [] (float x, float) noexcept { return x; });
    fresh.process (0, 0.0f, silence.data(), (int) silence.size(), [] (float x, float) noexcept { return x; });
    ASSERT_EQ (used.getWritePosition (0), fresh.getWritePosition (0));

    used.clear();
    // With a delay of 120, the clear may zero only slightly more than the delay reaches; 130 is
    // the bound.
    EXPECT_LE (used.getCleanSpan (0), 130) << "clearing zeroed more than the delay reaches";

    juce::Random random (11);
    auto input = makeNoise (40000, 0.5f, 6);
    auto expected = input;
    int position = 0;

    for (int step = 0; position < (int) input.size(); ++step)
    {
        // Each step's block holds 1 to 300 samples, cut short at the end of the input.
        const auto n = juce::jmin (1 + random.nextInt (300), (int) input.size() - position);

        // Every fourth step picks a new delay, half the time anywhere from 2 to capacity - 2
        // (possibly fractional), otherwise a whole 2 to 201.
        if (step % 4 == 0)
        {
            // Jumps far back and near, whole and fractional.
            const auto delay = random.nextBool() ? 2.0f + random.nextFloat() * (float) (capacity - 4)
                                                 : (float) (2 + random.nextInt (200));
            used.setDelay (0, delay);
            fresh.setDelay (0, delay);
        }

        // Every 23rd step clears both lines, so later clears also have to leave the used line
        // matching the fresh one.
        if (step % 23 == 22)
        {
            used.clear();
            fresh.clear();
        }

        // Every third step reads exactly on a stored sample; the others add a fraction from 0 up
        // to 0.99.
        const auto extra = step % 3 == 0 ? 0.0f : random.nextFloat() * 0.99f;

        // Even steps use the block run and odd steps go sample by sample. Both lines always take
        // the same path, so the only difference between them is what they held before the first
        // clear.
        if (step % 2 == 0)
        {
            used.process (0, extra, input.data() + position, n, feedback);
            fresh.process (0, extra, expected.data() + position, n, feedback);
        }
        else
        {
            for (int i = position; i < position + n; ++i)
            {
                input[(size_t) i] = feedback (input[(size_t) i], used.readSample (0, extra));
                used.writeSample (0, input[(size_t) i]);
                expected[(size_t) i] = feedback (expected[(size_t) i], fresh.readSample (0, extra));
                fresh.writeSample (0, expected[(size_t) i]);
            }
        }

        // Compares bits, not values, so a stray NaN or a sign difference in zero also fails here.
        ASSERT_EQ (0, std::memcmp (input.data() + position, expected.data() + position, (size_t) n * sizeof (float)))
            << "block at " << position;
        position += n;
    }
}

TEST (CrossfadingDelayLine, BlockRunMatchesReadingAndWritingSampleBySample)
{
    // Blocks cross fades, pending delays and the buffer's wrap; whole, fractional (the line
    // keeps the rounding residue), zero, negative and out-of-range reads; delays too short
    // for four samples at a time and long enough. The run four at a time gives the same.
    struct Case { int capacity, fade; float extra; };
    // The cases include tiny buffers (2 and 3 samples), fades longer than the buffer, and extra
    // delays that are negative, far beyond the capacity (5000 against 1000), NaN or infinite.
    const Case cases[] = {
        { 16, 7, 0.0f }, { 16, 7, 0.25f }, { 3, 1, 0.5f }, { 1000, 256, 0.75f },
        { 1000, 256, -0.5f }, { 1000, 1, 5000.0f }, { 2, 3, 0.0f }, { 64, 16, 0.0f }, { 64, 16, 0.3f },
        { 64, 16, -0.7f }, { 64, 16, 2.5f },
        { 16, 7, std::numeric_limits<float>::quiet_NaN() },
        { 16, 7, std::numeric_limits<float>::infinity() }, { 16, 7, -std::numeric_limits<float>::infinity() },
    };
    // A feedback of 0.5 feeds each output back into the line.
    const auto feedback = [] (float x, float delayed) noexcept { return x + 0.5f * delayed; };

    for (const auto& c : cases)
    {
        CrossfadingDelayLine byBlock (1, c.capacity), bySample (1, c.capacity), byFour (1, c.capacity);
        byBlock.setFadeLength (c.fade);
        bySample.setFadeLength (c.fade);
        byFour.setFadeLength (c.fade);
        juce::Random random (3);
        auto input = makeNoise (6000);
        auto expected = input, four = input;
        int position = 0;

        for (int blockIndex = 0; position < (int) input.size(); ++blockIndex)
        {
            // Block sizes cycle through 1, 5, 64, 3 and 200, so block edges fall at ever-changing
            // places relative to fades and wrap points.
            const int sizes[] = { 1, 5, 64, 3, 200 };
            const auto n = juce::jmin (sizes[blockIndex % 5], (int) input.size() - position);

            if (blockIndex % 3 == 0)
            {
                // The delay is drawn from -0.1 to 1.1 times the capacity; with a capacity of 16
                // that is -1.6 to 17.6. Some requests are therefore negative or beyond the buffer.
                const auto delay = random.nextFloat() * 1.2f * (float) c.capacity - 0.1f * (float) c.capacity;
                byBlock.setDelay (0, delay);
                bySample.setDelay (0, delay);
                byFour.setDelay (0, delay);
            }

            // The block run writes its output into input in place.
            byBlock.process (0, c.extra, input.data() + position, n, feedback);
           #if SHARDEX_DELAY_LINE_SSE2
            // The vector lambda is the same feedback as the scalar one, four lanes at a time.
            // Position checks against byBlock come right after each block.
            byFour.processFourAtATime (0, c.extra, four.data() + position, n, feedback, [] (__m128 x, __m128 delayed) noexcept
                                       { return _mm_add_ps (x, _mm_mul_ps (_mm_set1_ps (0.5f), delayed)); });
            ASSERT_EQ (byFour.getReadPosition (0), byBlock.getReadPosition (0)) << c.capacity << " " << c.extra;
            ASSERT_EQ (byFour.getWritePosition (0), byBlock.getWritePosition (0)) << c.capacity << " " << c.extra;
           #else
            // Without SSE2, byFour falls back to the plain block run, so the comparison of four
            // below still holds.
            byFour.process (0, c.extra, four.data() + position, n, feedback);
           #endif

            // The reference path reads then writes each sample, the same order the block run must
            // reproduce.
            for (int i = position; i < position + n; ++i)
            {
                expected[(size_t) i] = feedback (expected[(size_t) i], bySample.readSample (0, c.extra));
                bySample.writeSample (0, expected[(size_t) i]);
            }

            position += n;
            // After every block, the read and write positions and the fade counter must match the
            // reference, not just the audio.
            ASSERT_EQ (byBlock.getReadPosition (0), bySample.getReadPosition (0)) << c.capacity << " " << c.extra;
            ASSERT_EQ (byBlock.getWritePosition (0), bySample.getWritePosition (0)) << c.capacity << " " << c.extra;
            ASSERT_EQ (byBlock.getFadeCounter (0), bySample.getFadeCounter (0)) << c.capacity << " " << c.extra;
        }

        // The whole streams are compared after all blocks, for both the block run and the
        // four-at-a-time run.
        ASSERT_EQ (0, std::memcmp (input.data(), expected.data(), input.size() * sizeof (float))) << c.capacity << " " << c.extra;
        ASSERT_EQ (0, std::memcmp (four.data(), expected.data(), input.size() * sizeof (float))) << c.capacity << " " << c.extra;

        // Whatever the extra delay, the reads stay inside the stored samples.
        for (auto v : input)
            ASSERT_TRUE (std::isfinite (v)) << c.capacity << " " << c.extra;
    }
}

// The moving-delay run against setDelay, readSample and writeSample every sample: delays that
// hold for a while, step often or change every sample (whole ones, and fractional ones that
// leave a rounding residue), fades ending and pending delays taken inside a block, clears in
// between, and reads from between the adjacent samples as well as wider, odd ones.
TEST (CrossfadingDelayLine, MovingDelayRunMatchesSettingTheDelayEverySample)
{
    struct Case { int capacity, fade; bool wholeDelays; float extraLow, extraHigh; };
    // The last case's 13-sample capacity keeps delays near four samples, where four-at-a-time
    // reads would overlap the writes.
    const Case cases[] = {
        { 4096, 64, true, 0.0f, 1.0f }, { 4096, 48, true, 0.0f, 1.0f }, { 4096, 64, false, 0.0f, 1.0f },
        { 300, 16, true, -0.6f, 3.5f }, { 300, 5, false, -2.0f, 400.0f }, { 3, 2, true, 0.0f, 1.0f },
        { 13, 8, false, 0.0f, 1.0f }, // delays around four samples, where the reads meet the writes
    };
    // A feedback of -0.7 subtracts the delayed sample; it must match the vector lambda given to
    // byFour.
    const auto feedback = [] (float x, float delayed) noexcept { return x - 0.7f * delayed; };

    for (const auto& c : cases)
    {
        // byFour takes four samples at once where it can.
        CrossfadingDelayLine byRun (1, c.capacity), byFour (1, c.capacity), bySample (1, c.capacity);
        byRun.setFadeLength (c.fade);
        byFour.setFadeLength (c.fade);
        bySample.setFadeLength (c.fade);
        juce::Random random (11);
        const auto numSamples = 20000;
        auto input = makeNoise (numSamples);
        auto expected = input, four = input;
        std::vector<float> delays ((size_t) numSamples), extras ((size_t) numSamples);
        // The delay holds 10 until the first draw at i = 0 replaces it.
        auto delay = 10.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            // Held, then stepping now and then, then changing every sample.
            const auto changeEvery = i < 5000 ? 700 : (i < 12000 ? 9 : 1);

            // Redraws the delay from -0.05 to 1.05 times the capacity: every 700 samples up to
            // 5000, every 9 up to 12000, then every sample.
            if (i % changeEvery == 0)
                delay = random.nextFloat() * 1.1f * (float) c.capacity - 0.05f * (float) c.capacity;

            // In whole-delay cases the floor drops the fraction, so 37.8 becomes 37.
            delays[(size_t) i] = c.wholeDelays ? std::floor (delay) : delay;
            // Every seventh read exactly on a stored sample.
            extras[(size_t) i] = i % 7 == 0 ? 0.0f : c.extraLow + random.nextFloat() * (c.extraHigh - c.extraLow);
        }

        int position = 0;

        for (int blockIndex = 0; position < numSamples; ++blockIndex)
        {
            // Block sizes cycle through 1, 64, 5, 1500, 3 and 256, so single samples and long runs
            // both meet delay changes.
            const int sizes[] = { 1, 64, 5, 1500, 3, 256 };
            const auto n = juce::jmin (sizes[blockIndex % 6], numSamples - position);

            // Every eleventh block clears all three lines first, so a clear lands between blocks
            // in the middle of a fade.
            if (blockIndex % 11 == 10)
            {
                byRun.clear();
                byFour.clear();
                bySample.clear();
            }

            // The sample index that processMoving passes to the lambda is ignored; only the input
            // sample and the delayed sample feed the feedback.
            byRun.processMoving (0, delays.data() + position, extras.data() + position, input.data() + position, n,
                                 [&] (int, float x, float delayed) noexcept { return feedback (x, delayed); });
           #if SHARDEX_DELAY_LINE_SSE2
            byFour.processMoving (0, delays.data() + position, extras.data() + position, four.data() + position, n,
                                  [&] (int, float x, float delayed) noexcept { return feedback (x, delayed); },
                                  [] (int, __m128 x, __m128 delayed) noexcept
                                  { return _mm_sub_ps (x, _mm_mul_ps (_mm_set1_ps (0.7f), delayed)); });
           #else
            byFour.processMoving (0, delays.data() + position, extras.data() + position, four.data() + position, n,
                                  [&] (int, float x, float delayed) noexcept { return feedback (x, delayed); });
           #endif

            for (int i = position; i < position + n; ++i)
            {
                // The reference requests each sample's delay through setDelay, so the moving run
                // must copy its handling of fades and pending requests one sample at a time.
                bySample.setDelay (0, delays[(size_t) i]);
                expected[(size_t) i] = feedback (expected[(size_t) i], bySample.readSample (0, extras[(size_t) i]));
                bySample.writeSample (0, expected[(size_t) i]);
            }

            position += n;
            const auto where = std::to_string (c.capacity) + "/" + std::to_string (c.fade) + " at " + std::to_string (position);
            // Target delay, pending flag and clean span are compared too, so the moving run must
            // keep the same bookkeeping, not just the same output.
            ASSERT_EQ (byRun.getReadPosition (0), bySample.getReadPosition (0)) << where;
            ASSERT_EQ (byRun.getWritePosition (0), bySample.getWritePosition (0)) << where;
            ASSERT_EQ (byRun.getFadeCounter (0), bySample.getFadeCounter (0)) << where;
            ASSERT_EQ (byRun.getTargetDelay (0), bySample.getTargetDelay (0)) << where;
            ASSERT_EQ (byRun.hasPendingDelay (0), bySample.hasPendingDelay (0)) << where;
            ASSERT_EQ (byRun.getCleanSpan (0), bySample.getCleanSpan (0)) << where;

            // byFour is checked against the same reference, so each four-sample group must end in
            // the same state.
            ASSERT_EQ (byFour.getReadPosition (0), bySample.getReadPosition (0)) << where << ", four at a time";
            ASSERT_EQ (byFour.getWritePosition (0), bySample.getWritePosition (0)) << where << ", four at a time";
            ASSERT_EQ (byFour.getFadeCounter (0), bySample.getFadeCounter (0)) << where << ", four at a time";
            ASSERT_EQ (byFour.hasPendingDelay (0), bySample.hasPendingDelay (0)) << where << ", four at a time";
            ASSERT_EQ (byFour.getCleanSpan (0), bySample.getCleanSpan (0)) << where << ", four at a time";
        }

        EXPECT_EQ (0, std::memcmp (input.data(), expected.data(), input.size() * sizeof (float)))
            << c.capacity << "/" << c.fade;
        EXPECT_EQ (0, std::memcmp (four.data(), expected.data(), four.size() * sizeof (float)))
            << c.capacity << "/" << c.fade << ", four at a time";
    }
}

//==============================================================================
TEST (CombFilter, ResonanceZeroPassesTheInputBitForBit)
{
    // prepare must run before processing; the check then uses one fixed sample rate of 48000.
    ShardexCombFilter comb;
    comb.prepare (512, 48000.0f);
    // A resonance of 0 must give a feedback of exactly zero, not merely a small one.
    comb.setResonance (0.0f);
    EXPECT_EQ (comb.getFeedback(), 0.0f);

    auto input = makeNoise (20000);
    // A negative zero and the smallest denormal must also come through with their exact bits.
    input[5] = -0.0f;
    input[6] = std::numeric_limits<float>::denorm_min();
    auto output = input;

    // Whatever the cutoff does meanwhile.
    for (size_t i = 0; i < output.size(); ++i)
    {
        // The cutoff sweeps from 20 Hz to 20 + 699 * 25 = 17495 Hz and around again, so delay
        // changes and fades run all the while the output is compared.
        comb.setCutoff (20.0f + (float) (i % 700) * 25.0f, false);
        output[i] = comb.processSample (output[i]);
    }

    ASSERT_EQ (0, std::memcmp (input.data(), output.data(), input.size() * sizeof (float)));
}

TEST (CombFilter, PeriodOfTheCutoffSetsTheDelay)
{
    // whole and fraction are the expected split of the delay, sample rate divided by cutoff.
    struct Case { float rate, cutoff; int whole; float fraction; };
    // 48000 / 1000 = 48 exactly, and 41000 / 4000 = 10.25, which splits into 10 and 0.25.
    const Case cases[] = {
        { 48000.0f, 1000.0f, 48, 0.0f },
        { 41000.0f, 4000.0f, 10, 0.25f },
        // Limited below Nyquist: never less than two samples.
        { 48000.0f, 30000.0f, 2, 48000.0f / 21600.0f - 2.0f },
        { 22050.0f, 20000.0f, 2, 1.0f / 0.45f - 2.0f },
        // Limited above: within the buffer.
        { 192000.0f, 0.0f, 192000, 0.0f },
    };

    // Each case uses a fresh comb, so no earlier fade or setting carries over.
    for (const auto& c : cases)
    {
        ShardexCombFilter comb;
        comb.prepare (512, c.rate);
        comb.setCutoff (c.cutoff, false);
        comb.setResonance (1.0f);
        // A single processed sample is enough for the new cutoff and resonance to take effect.
        comb.processSample (0.0f);

        EXPECT_EQ (comb.getIntegerDelay(), c.whole) << c.rate << " " << c.cutoff;
        EXPECT_NEAR (comb.getFractionalDelay(), c.fraction, 1.0e-4f) << c.rate << " " << c.cutoff;
        // Full resonance maps to a feedback of -0.999, just short of -1.
        EXPECT_EQ (comb.getFeedback(), -0.999f);
        // The delay line is given only the whole part of the period; the fraction is kept in the
        // comb.
        EXPECT_EQ (comb.getDelayLine().getTargetDelay (0), (float) c.whole);
    }
}

TEST (CombFilter, ImpulseEchoesOnePeriodLaterWithNegativeSaturatedFeedback)
{
    ShardexCombFilter comb;
    comb.prepare (512, 48000.0f);
    comb.setCutoff (1000.0f, false);
    // A resonance of 0.5 gives 0.5 * -0.999 = -0.4995 as the feedback.
    comb.setResonance (0.5f);

    // Let the first 1024-sample fade end.
    for (int i = 0; i < 2048; ++i)
        comb.processSample (0.0f);

    // An impulse of 0.5 at sample 0, with silence after it, processed in place.
    std::vector<float> out (200, 0.0f);
    out[0] = 0.5f;
    comb.process (out.data(), (int) out.size());

    // The feedback goes through this saturation, so the expected echoes apply it to the delayed
    // sample before scaling.
    const corvel::SoftSaturation saturate;
    EXPECT_EQ (out[0], 0.5f);
    // Nothing arrives before the 48-sample period, which is 48000 / 1000.
    EXPECT_EQ (out[47], 0.0f);
    EXPECT_EQ (out[48], -0.4995f * saturate (0.5f));
    // The second echo feeds back the first echo's output, again saturated.
    EXPECT_EQ (out[96], -0.4995f * saturate (out[48]));
    // With a whole period and no fraction, the echo lands on a single sample and does not smear
    // into its neighbour.
    EXPECT_EQ (out[49], 0.0f);
}

TEST (CombFilter, CutoffChangeCrossfadesOver1024Samples)
{
    ShardexCombFilter comb;
    comb.prepare (512, 48000.0f);
    comb.setCutoff (1000.0f, false);
    comb.setResonance (0.5f);

    std::vector<float> block (2048, 0.0f);
    // 2048 samples run well past the 1024-sample fade that the first cutoff starts.
    comb.process (block.data(), (int) block.size());
    ASSERT_TRUE (comb.getDelayLine().isStable (0));

    // 48000 / 500 = 96 samples; the change takes effect only in the next process call.
    comb.setCutoff (500.0f, false);
    // The single sample here starts the fade and is also its first sample.
    comb.process (block.data(), 1);
    EXPECT_FALSE (comb.getDelayLine().isStable (0));
    EXPECT_EQ (comb.getDelayLine().getTargetDelay (0), 96.0f);

    // 1 + 1022 = 1023 samples leaves the fade one short of 1024.
    comb.process (block.data(), 1022);
    EXPECT_FALSE (comb.getDelayLine().isStable (0));
    // The 1024th sample completes the fade, and the line becomes stable on 96.
    comb.process (block.data(), 1);
    EXPECT_TRUE (comb.getDelayLine().isStable (0));
    EXPECT_EQ (comb.getDelayLine().getDelayInEffect (0), 96.0f);
}

TEST (CombFilter, ResetClearsOnlyTheStoredSamples)
{
    ShardexCombFilter comb;
    comb.prepare (512, 48000.0f);
    comb.setCutoff (1000.0f, false);
    // A resonance of 0.9 keeps loud content circulating, so anything the reset missed would be
    // heard afterwards.
    comb.setResonance (0.9f);

    auto noise = makeNoise (1500);
    // After 1500 samples the first 1024-sample fade is over.
    comb.process (noise.data(), (int) noise.size());
    const auto fade = comb.getDelayLine().getFadeCounter (0);
    const auto write = comb.getDelayLine().getWritePosition (0);

    {
        // The probe watches only the reset; zeroing the stored samples must not allocate.
        ScopedRealtimeProbe probe;
        comb.reset();
        EXPECT_EQ (probe.allocations(), 0);
    }

    // Reset leaves the fade counter and write position where they were.
    EXPECT_EQ (comb.getDelayLine().getFadeCounter (0), fade);
    EXPECT_EQ (comb.getDelayLine().getWritePosition (0), write);
    // A 48-sample period: the reset zeroes about that much, not the 384384-sample line.
    EXPECT_LT (comb.getDelayLine().getCleanSpan (0), 100);

    // Silence must stay exactly silent, which shows that nothing from before the reset reaches the
    // output.
    std::vector<float> silence (3000, 0.0f);
    comb.process (silence.data(), (int) silence.size());

    for (auto v : silence)
        ASSERT_EQ (v, 0.0f);
}

TEST (CombFilter, BlocksOfAnySizeMatchSampleBySampleThroughCutoffJumps)
{
    const auto input = makeNoise (8000, 0.8f);

    // Block sizes from 1 to 1000 (including 255 and 256 around a power of two), crossed with
    // resonances of 0, 0.5 and 1.
    for (int blockSize : { 1, 3, 16, 64, 255, 256, 1000 })
        for (float resonance : { 0.0f, 0.5f, 1.0f })
        {
            ShardexCombFilter byBlock, bySample;

            for (auto* comb : { &byBlock, &bySample })
            {
                // Both combs are prepared with the same settings, so they differ only in how they
                // are driven.
                comb->prepare (1024, 44100.0f);
                comb->setResonance (resonance);
            }

            auto blockOut = input;
            auto sampleOut = input;
            // Periods of 44.1, 132.4, 8.8, 723 and 2.9 samples (too short for four at a time).
            const float cutoffs[] = { 1000.0f, 333.0f, 5000.0f, 61.0f, 15000.0f };

            for (int start = 0, blockIndex = 0; start < (int) input.size(); start += blockSize, ++blockIndex)
            {
                const auto n = juce::jmin (blockSize, (int) input.size() - start);
                // A new cutoff about every 700 samples: some land during a fade and wait.
                const auto cutoff = cutoffs[(start / 700) % 5];
                // The cutoff is set before every block, mostly to the value it already has, so
                // repeated equal requests must leave the two combs alike.
                byBlock.setCutoff (cutoff, false);
                bySample.setCutoff (cutoff, false);

                byBlock.process (blockOut.data() + start, n);

                for (int i = start; i < start + n; ++i)
                    sampleOut[(size_t) i] = bySample.processSample (sampleOut[(size_t) i]);
            }

            // Bit-exact equality is required across every block size and resonance.
            ASSERT_EQ (0, std::memcmp (blockOut.data(), sampleOut.data(), input.size() * sizeof (float)))
                << "block " << blockSize << " resonance " << resonance;
        }
}

TEST (CombFilter, EachSettingChangeIsTakenByTheNextProcessCall)
{
    ShardexCombFilter comb;
    comb.prepare (512, 48000.0f);
    comb.setCutoff (1000.0f, false);
    float x = 0.0f;
    // Processing a single sample takes the cutoff set just before it: 48000 / 1000 = 48.
    comb.process (&x, 1);
    EXPECT_EQ (comb.getIntegerDelay(), 48);

    comb.setResonance (0.5f);
    comb.process (&x, 1);
    // 0.5 times -0.999 gives -0.4995.
    EXPECT_EQ (comb.getFeedback(), -0.4995f);

    comb.setCutoff (500.0f, false);
    // processSample takes the new cutoff just as process does: 48000 / 500 = 96.
    comb.processSample (0.0f);
    EXPECT_EQ (comb.getIntegerDelay(), 96);

    comb.prepare (512, 96000.0f);
    // Even a call with zero samples takes the new rate. The cutoff of 500 is kept, giving 96000 /
    // 500 = 192.
    comb.process (&x, 0);
    EXPECT_EQ (comb.getIntegerDelay(), 192);

    // From another thread, one change after another: the last one is in effect.
    std::thread setter ([&comb]
    {
        for (int i = 1; i <= 1000; ++i)
        {
            // The last values set are 1100 Hz and a resonance of 1.
            comb.setCutoff (100.0f + (float) i, false);
            comb.setResonance ((float) i / 1000.0f);
        }
    });

    for (int i = 0; i < 1000; ++i)
        comb.process (&x, 1);

    // After join, one more call takes the last values: 96000 / 1100 = 87.27, which truncates to
    // 87.
    setter.join();
    comb.process (&x, 1);
    EXPECT_EQ (comb.getIntegerDelay(), (int) (96000.0f / 1100.0f));
    EXPECT_EQ (comb.getFeedback(), -0.999f);
}
