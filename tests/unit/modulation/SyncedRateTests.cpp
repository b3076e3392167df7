/*
 * Checks the tempo-synced rate state: a table of 33 note periods (plain, dotted and triplet)
 * converted to Hz from the host's tempo and beat unit, lookups between periods and table indices,
 * and switching between a free rate in Hz and a synced period. A mode switch keeps the speed as
 * closely as the table or the free range allows. Host changes move the rate only while synced.
 */
#include "modulation/SyncedRate.h"

#include <gtest/gtest.h>

namespace
{
qz::HostPosition host (double bpm, int numerator, int denominator)
{
    qz::HostPosition position;
    position.bpm = bpm;
    position.timeSigNumerator = numerator;
    position.timeSigDenominator = denominator;
    return position;
}

/** A rate state following the host at that tempo, in the mode asked for. */
struct RateAt : qz::SyncedRate
{
    RateAt (double tempo, int beatsInWholeNote, bool shouldBeSynced)
    {
        // The bar numerator is fixed at 4 because computeRate takes only the beat unit. The tempo
        // is set before the mode, so any mode switch in this constructor works from this tempo.
        setHostTempo (host (tempo, 4, beatsInWholeNote));
        setSynced (shouldBeSynced);
    }
};
}

TEST (SyncedRate, TableRatesAtOneHundredTwentyBpmInFourFour)
{
    // label, rate in Hz at 120 bpm with a quarter-note beat
    const std::pair<const char*, double> expected[] = {
        { "16/1d", 1.0 / 48 }, { "16/1", 1.0 / 32 }, { "16/1T", 3.0 / 64 }, { "8/1d", 1.0 / 24 }, { "8/1", 1.0 / 16 },
        { "8/1T", 3.0 / 32 }, { "4/1d", 1.0 / 12 }, { "4/1", 1.0 / 8 }, { "4/1T", 3.0 / 16 }, { "2/1d", 1.0 / 6 },
        { "2/1", 1.0 / 4 }, { "2/1T", 3.0 / 8 }, { "1/1d", 1.0 / 3 }, { "1/1", 0.5 }, { "1/1T", 0.75 },
        { "1/2d", 2.0 / 3 }, { "1/2", 1.0 }, { "1/2T", 1.5 }, { "1/4d", 4.0 / 3 }, { "1/4", 2.0 },
        { "1/4T", 3.0 }, { "1/8d", 8.0 / 3 }, { "1/8", 4.0 }, { "1/8T", 6.0 }, { "1/16d", 16.0 / 3 },
        { "1/16", 8.0 }, { "1/16T", 12.0 }, { "1/32d", 32.0 / 3 }, { "1/32", 16.0 }, { "1/32T", 24.0 },
        { "1/64d", 64.0 / 3 }, { "1/64", 32.0 }, { "1/64T", 48.0 },
    };

    // Row i of the table is compared with row i of the expected list, so the counts are checked
    // first.
    ASSERT_EQ (qz::syncedPeriodTable.size(), std::size (expected));
    const auto labels = qz::getSyncedPeriodLabels();

    for (size_t i = 0; i < qz::syncedPeriodTable.size(); ++i)
    {
        const auto& row = qz::syncedPeriodTable[i];
        EXPECT_EQ (juce::String (row.label), expected[i].first);
        EXPECT_EQ (labels[(int) i], expected[i].first);
        // The expected values fit rate = bpm / (60 × beatsInWholeNote × numerator / denominator).
        // For example, "1/4d" is stored as 3/8, so 120 / (60 × 4 × 0.375) = 4/3 Hz.
        EXPECT_NEAR (qz::SyncedRate::computeRate (row.numerator, row.denominator, 4, 120.0), expected[i].second,
                     expected[i].second * 1e-6) << row.label;
        EXPECT_EQ (qz::findSyncedPeriodIndex (row.numerator, row.denominator), (float) i);
    }

    // A whole note of eighth-note beats (6/8) is twice as long.
    EXPECT_FLOAT_EQ (qz::SyncedRate::computeRate (1, 4, 8, 120.0), 1.0f);
    // Unreduced pairs are distinct entries; an unknown pair reads as "1/4".
    EXPECT_EQ (qz::findSyncedPeriodIndex (1, 6), 19.0f);
    // Triplets are stored unreduced: "1/4T" is 2/12. So 2/12 finds index 20, while the reduced 1/6
    // falls back to 19.
    EXPECT_EQ (qz::findSyncedPeriodIndex (2, 12), 20.0f);
}

TEST (SyncedRate, SwitchingModesKeepsTheSpeed)
{
    {
        RateAt rate (120.0, 4, false);
        rate.setFreeRate (2.0f);
        // 2 Hz is a 0.5 s period, exactly "1/4" at 120 bpm. setSynced returns true only when the
        // mode really changes, as the repeated call shows.
        EXPECT_TRUE (rate.setSynced (true));
        EXPECT_EQ (qz::findSyncedPeriodIndex (rate.getNumerator(), rate.getDenominator()), 19.0f);
        EXPECT_FLOAT_EQ (rate.getRateHz(), 2.0f);
        EXPECT_FALSE (rate.setSynced (true));
    }
    {
        // 2.22 s: "1/1" (2 s) is nearer than "2/1T" (2.67 s) and "1/1d" (3 s).
        RateAt rate (120.0, 4, false);
        rate.setFreeRate (0.45f);
        rate.setSynced (true);
        EXPECT_EQ (qz::findSyncedPeriodIndex (rate.getNumerator(), rate.getDenominator()), 13.0f);
        EXPECT_FLOAT_EQ (rate.getRateHz(), 0.5f);
    }
    {
        // The free rate starts at the synced speed, within the FreeRate range.
        RateAt rate (120.0, 4, true);
        rate.setPeriodFromIndex (32.0f);
        EXPECT_FLOAT_EQ (rate.getRateHz(), 48.0f);
        EXPECT_TRUE (rate.setSynced (false));
        // "1/64T" runs at 48 Hz, and the free rate it turns into is clamped to 20 Hz.
        EXPECT_FLOAT_EQ (rate.getRateHz(), 20.0f);
        EXPECT_FALSE (rate.setSynced (false));
    }
    {
        // Free values are ignored while synced, and periods while free.
        RateAt rate (120.0, 4, true);
        const auto synced = rate.getRateHz();
        rate.setFreeRate (7.0f);
        EXPECT_EQ (rate.getRateHz(), synced);
        rate.setSynced (false);
        // Index 0 would give 1/48 Hz if it applied; the 7 Hz read back shows that it did not.
        rate.setPeriodFromIndex (0.0f);
        rate.setFreeRate (7.0f);
        EXPECT_EQ (rate.getRateHz(), 7.0f);
    }
}

TEST (SyncedRate, PeriodIndexRoundsHalvesToEvenAndFallsBackToAQuarter)
{
    struct Case { float value; int numerator, denominator; };
    // Halves round to the even index, so 18.5 goes to 18 ("1/4d", 3/8) and 19.5 to 20 ("1/4T",
    // 2/12). Values below 0, above 32, or NaN fall back to "1/4".
    const Case cases[] = {
        { 18.5f, 3, 8 },    // "1/4d"
        { 19.5f, 2, 12 },   // "1/4T"
        { 13.2f, 1, 1 },
        { -1.0f, 1, 4 },    // outside the table: a quarter
        { 33.0f, 1, 4 },
        { std::numeric_limits<float>::quiet_NaN(), 1, 4 },
    };

    for (const auto& c : cases)
    {
        RateAt rate (120.0, 4, true);
        // Each case starts from index 0, so falling back to a quarter shows up as a real change.
        rate.setPeriodFromIndex (0.0f);
        rate.setPeriodFromIndex (c.value);
        EXPECT_EQ (rate.getNumerator(), c.numerator) << c.value;
        EXPECT_EQ (rate.getDenominator(), c.denominator) << c.value;
        EXPECT_FLOAT_EQ (rate.getRateHz(), qz::SyncedRate::computeRate (c.numerator, c.denominator, 4, 120.0));
    }
}

TEST (SyncedRate, FollowsTheHostOnlyWhileSynced)
{
    RateAt rate (120.0, 4, true);
    rate.setPeriodFromIndex (19.0f);

    rate.refreshFromHost (host (60.0, 6, 8));
    // At 60 bpm with eighth-note beats, a whole note lasts 8 s and a quarter lasts 2 s, which is
    // 0.5 Hz. The 6 in 6/8 plays no part.
    EXPECT_FLOAT_EQ (rate.getRateHz(), 0.5f);

    // A tempo under 10 bpm counts as 10, a denominator under 1 as 1.
    rate.refreshFromHost (host (5.0, 4, 0));
    EXPECT_FLOAT_EQ (rate.getRateHz(), qz::SyncedRate::computeRate (1, 4, 1, 10.0));

    rate.setSynced (false);
    const auto free = rate.getRateHz();
    rate.refreshFromHost (host (180.0, 4, 4));
    EXPECT_EQ (rate.getRateHz(), free);
}
