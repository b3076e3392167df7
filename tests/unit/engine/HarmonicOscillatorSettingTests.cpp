#include "engine/HarmonicOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

// The frequency processor's per-sample path sets frequency and inharmonicity together when both
// move: the carrier must be the one the two setters in a row gave, sample for sample.
TEST (HarmonicOscillator, SettingFrequencyAndInharmonicityTogetherMatchesTheTwoSetters)
{
    HarmonicOscillator apart (HarmonicOscillator::Table::cosine), together (HarmonicOscillator::Table::cosine);

    for (auto* osc : { &apart, &together })
    {
        osc->setSampleRate (48000.0f);
        for (int k = 0; k < HarmonicOscillator::numPartials; ++k)
            osc->setGain (k, 0.2f + 0.2f * (float) k);
    }

    // Sweeps through stretched and crowded series, with runs where one or both hold still.
    for (int i = 0; i < 20000; ++i)
    {
        const auto f = (i / 1000) % 3 == 0 ? 300.0f : 50.0f + 400.0f * (float) std::sin (0.001 * i);
        const auto h = (i / 1500) % 4 == 1 ? 0.2f : (float) std::sin (0.0007 * i + 1.0);

        apart.setFrequency (f);
        apart.setInharmonicity (h);
        together.setFrequencyAndInharmonicity (f, h);

        ASSERT_EQ (apart.renderSample(), together.renderSample()) << "sample " << i;
    }

    for (int k = 0; k < HarmonicOscillator::numPartials; ++k)
        EXPECT_EQ (apart.getIncrement (k), together.getIncrement (k));
}

namespace
{
/** Gains, frequency and inharmonicity for sample i of a run where each setting holds for a
    while, moves, passes through 0 (silent partials, a standing carrier, both inharmonicity
    laws) and comes back to an earlier value. */
struct Sweep
{
    static float gain (int k, int i) { return juce::jlimit (0.0f, 1.0f, 0.6f * (float) std::sin (0.003 * i + k) + 0.2f); }
    static float frequency (int i) { return (i / 700) % 3 == 0 ? 300.0f : 400.0f * (float) std::sin (0.0011 * i); }
    static float inharmonicity (int i) { return (i / 900) % 4 == 1 ? 0.0f : (float) std::sin (0.0007 * i + 1.0); }
};
}

// The shifter's per-sample path sets only the sine carrier of a channel and renders the cosine
// from the sine's phases. That must give, sample for sample and to the bit, what two carriers
// driven by the setters one at a time give, and leave the cosine where it would have been.
TEST (HarmonicOscillator, RenderingWithMovingSettingsMatchesTheSettersSampleBySample)
{
    constexpr int numSamples = 6000;
    constexpr auto partials = (size_t) HarmonicOscillator::numPartials;

    // Each case moves a different set of settings; the others hold at their start value.
    struct Case { std::array<bool, partials> gainMoves; bool frequencyMoves, inharmonicityMoves; };
    const Case cases[] = {
        { { true, true, true, true }, true, true },
        { { false, false, false, false }, true, false },
        { { false, false, false, false }, false, true },
        { { false, true, false, true }, false, false },
        { { true, false, false, false }, true, true },
    };

    for (const auto& c : cases)
    {
        HarmonicOscillator sine (HarmonicOscillator::Table::sine), cosine (HarmonicOscillator::Table::cosine);
        HarmonicOscillator lead (HarmonicOscillator::Table::sine), partner (HarmonicOscillator::Table::cosine);

        for (auto* osc : { &sine, &cosine, &lead, &partner })
        {
            osc->setSampleRate (48000.0f);
            osc->setFrequencyAndInharmonicity (Sweep::frequency (0), Sweep::inharmonicity (0));
            for (int k = 0; k < (int) partials; ++k)
                osc->setGain (k, Sweep::gain (k, 0));
        }

        // The values each moving setting takes, as the processor hands them over.
        std::array<std::vector<float>, partials> gains;
        std::vector<float> frequencies (numSamples), inharmonicities (numSamples);
        HarmonicOscillator::MovingSettings moving;

        for (size_t k = 0; k < partials; ++k)
        {
            gains[k].resize (numSamples);
            for (int i = 0; i < numSamples; ++i)
                gains[k][(size_t) i] = Sweep::gain ((int) k, c.gainMoves[k] ? i : 0);
            if (c.gainMoves[k])
                moving.gains[k] = gains[k].data();
        }

        for (int i = 0; i < numSamples; ++i)
        {
            frequencies[(size_t) i] = Sweep::frequency (c.frequencyMoves ? i : 0);
            inharmonicities[(size_t) i] = Sweep::inharmonicity (c.inharmonicityMoves ? i : 0);
        }

        moving.frequencies = c.frequencyMoves ? frequencies.data() : nullptr;
        moving.inharmonicities = c.inharmonicityMoves ? inharmonicities.data() : nullptr;

        std::vector<float> leadOut (numSamples), partnerOut (numSamples);

        // In uneven pieces, as blocks of the processor would come.
        for (int start = 0; start < numSamples;)
        {
            const auto n = juce::jmin (1 + (start * 7) % 500, numSamples - start);
            auto piece = moving;
            for (auto& g : piece.gains)
                g = g != nullptr ? g + start : nullptr;
            piece.frequencies = moving.frequencies != nullptr ? moving.frequencies + start : nullptr;
            piece.inharmonicities = moving.inharmonicities != nullptr ? moving.inharmonicities + start : nullptr;
            lead.renderWithMovingSettings (piece, leadOut.data() + start, &partner, partnerOut.data() + start, n);
            start += n;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            for (auto* osc : { &sine, &cosine })
            {
                for (int k = 0; k < (int) partials; ++k)
                    osc->setGain (k, gains[(size_t) k][(size_t) i]);
                osc->setFrequency (frequencies[(size_t) i]);
                osc->setInharmonicity (inharmonicities[(size_t) i]);
            }

            ASSERT_EQ (leadOut[(size_t) i], sine.renderSample()) << "sample " << i;
            ASSERT_EQ (partnerOut[(size_t) i], cosine.renderSample()) << "sample " << i;
        }

        // The partner caught up: it goes on as the cosine carrier driven on its own.
        EXPECT_EQ (partner.phases, cosine.phases);
        std::vector<float> a (300), b (300);
        partner.renderBlock (a.data(), 300);
        cosine.renderBlock (b.data(), 300);
        EXPECT_EQ (a, b);
    }
}

// With settled settings the shifter renders whole blocks: the cosine from the sine's phases.
// Blocks longer than the scratch (rendered in pieces) and a silent first partial included.
TEST (HarmonicOscillator, RenderingABlockWithAPartnerMatchesTwoBlocksToTheBit)
{
    HarmonicOscillator sine (HarmonicOscillator::Table::sine), cosine (HarmonicOscillator::Table::cosine);
    HarmonicOscillator lead (HarmonicOscillator::Table::sine), partner (HarmonicOscillator::Table::cosine);
    const std::array<float, HarmonicOscillator::numPartials> gainSets[] = { { 0.7f, 0.3f, 0.0f, 0.5f },
                                                                           { 0.0f, 0.9f, 0.4f, 0.0f } };

    for (const auto& gains : gainSets)
    {
        for (auto* osc : { &sine, &cosine, &lead, &partner })
        {
            osc->setSampleRate (44100.0f);
            osc->setFrequencyAndInharmonicity (-187.3f, gains[0] > 0.0f ? 0.3f : -0.6f);
            osc->setGains (gains);
        }

        for (int length : { 1, 64, 1500 })
        {
            std::vector<float> s ((size_t) length), c ((size_t) length), l ((size_t) length), p ((size_t) length);
            sine.renderBlock (s.data(), length);
            cosine.renderBlock (c.data(), length);
            lead.renderBlock (l.data(), &partner, p.data(), length);

            EXPECT_EQ (l, s) << length;
            EXPECT_EQ (p, c) << length;
            EXPECT_EQ (partner.phases, cosine.phases) << length;
        }
    }
}

// The frequency processor hands held gains over as four at once, block after block, and the
// four that all hold return at once: the gains and the normalisation must be, to the bit, what
// setGain for each partial in turn leaves, and so must every sample rendered after them.
TEST (HarmonicOscillator, SettingFourGainsLeavesWhatTheFourSettersInTurnLeave)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    using Gains = std::array<float, HarmonicOscillator::numPartials>;

    // From a start, to new gains: all held, one moved (each place), -0 for 0 (compares equal,
    // so the stored 0 stays), NaN (never equal), all moved, loud sums normalised.
    struct Case { Gains start, next; };
    const Case cases[] = {
        { { 1.0f, 0.5f, 0.0f, 0.0f }, { 1.0f, 0.5f, 0.0f, 0.0f } },
        { { 1.0f, 0.5f, 0.0f, 0.0f }, { 0.9f, 0.5f, 0.0f, 0.0f } },
        { { 1.0f, 0.5f, 0.0f, 0.0f }, { 1.0f, 0.6f, 0.0f, 0.0f } },
        { { 1.0f, 0.5f, 0.0f, 0.0f }, { 1.0f, 0.5f, 0.3f, 0.0f } },
        { { 1.0f, 0.5f, 0.0f, 0.0f }, { 1.0f, 0.5f, 0.0f, 0.7f } },
        { { 1.0f, 0.0f, 0.0f, 0.0f }, { 1.0f, -0.0f, 0.0f, -0.0f } },
        { { 1.0f, 0.5f, 0.0f, 0.0f }, { 1.0f, nan, 0.0f, 0.0f } },
        { { 1.0f, nan, 0.0f, 0.0f }, { 1.0f, nan, 0.0f, 0.0f } },
        { { 0.2f, 0.4f, 0.6f, 0.8f }, { 1.0f, 1.0f, 1.0f, 1.0f } },
        { { 1.0f, 1.0f, 1.0f, 1.0f }, { 0.1f, 0.1f, 0.1f, 0.1f } },
    };

    auto bitsOf = [] (float v) { std::uint32_t b; std::memcpy (&b, &v, sizeof b); return b; };

    for (size_t c = 0; c < std::size (cases); ++c)
    {
        HarmonicOscillator inTurn (HarmonicOscillator::Table::sine), atOnce (HarmonicOscillator::Table::sine);

        for (auto* osc : { &inTurn, &atOnce })
        {
            osc->setSampleRate (48000.0f);
            osc->setFrequency (440.0f);

            for (int k = 0; k < HarmonicOscillator::numPartials; ++k)
                osc->setGain (k, cases[c].start[(size_t) k]);
        }

        for (int k = 0; k < HarmonicOscillator::numPartials; ++k)
            inTurn.setGain (k, cases[c].next[(size_t) k]);

        atOnce.setGains (cases[c].next);

        for (int k = 0; k < HarmonicOscillator::numPartials; ++k)
            EXPECT_EQ (bitsOf (inTurn.getGain (k)), bitsOf (atOnce.getGain (k))) << "case " << c << ", partial " << k;

        EXPECT_EQ (bitsOf (inTurn.getNormalisation()), bitsOf (atOnce.getNormalisation())) << "case " << c;

        std::array<float, 37> a {}, b {};
        inTurn.renderBlock (a.data(), (int) a.size());
        atOnce.renderBlock (b.data(), (int) b.size());
        EXPECT_EQ (std::memcmp (a.data(), b.data(), sizeof a), 0) << "case " << c;
    }
}

// The frequency processor lets the right carriers take over the left ones' state only while
// the two are level: every field that followState takes over, compared to the bit, must
// part them, and a carrier that followed another must be level with it.
TEST (HarmonicOscillator, IsLevelOnlyWithACarrierOfTheVerySameStateToTheBit)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    using Table = HarmonicOscillator::Table;

    auto setUp = [] (HarmonicOscillator& osc)
    {
        osc.setSampleRate (48000.0f);
        osc.setFrequencyAndInharmonicity (110.0f, 0.3f);
        osc.setGains ({ 1.0f, 0.5f, 0.0f, 0.25f });
        osc.phases = { 0.0, 10.5, 700.25, 2047.0 };
    };

    struct Case { const char* what; Table table; std::function<void (HarmonicOscillator&)> change; bool level; };
    const Case cases[] = {
        { "nothing", Table::sine, [] (HarmonicOscillator&) {}, true },
        { "the table", Table::cosine, [] (HarmonicOscillator&) {}, false },
        { "the block size", Table::sine, [] (HarmonicOscillator& o) { o.setMaximumBlockSize (4096); }, false },
        { "phase 0 to -0", Table::sine, [] (HarmonicOscillator& o) { o.phases[0] = -0.0; }, false },
        { "phase 1", Table::sine, [] (HarmonicOscillator& o) { o.phases[1] = 10.500000001; }, false },
        { "phase 2", Table::sine, [] (HarmonicOscillator& o) { o.phases[2] = 0.0; }, false },
        { "phase 3", Table::sine, [] (HarmonicOscillator& o) { o.phases[3] = std::numeric_limits<double>::quiet_NaN(); }, false },
        { "gain 0", Table::sine, [] (HarmonicOscillator& o) { o.setGain (0, 0.9f); }, false },
        { "gain 2", Table::sine, [] (HarmonicOscillator& o) { o.setGain (2, 0.1f); }, false },
        { "gain 3", Table::sine, [] (HarmonicOscillator& o) { o.setGain (3, 0.0f); }, false },
        { "frequency", Table::sine, [] (HarmonicOscillator& o) { o.setFrequency (110.001f); }, false },
        { "inharmonicity", Table::sine, [] (HarmonicOscillator& o) { o.setInharmonicity (0.2f); }, false },
        { "sample rate", Table::sine, [] (HarmonicOscillator& o) { o.setSampleRate (96000.0f); }, false },
    };

    for (const auto& c : cases)
    {
        HarmonicOscillator reference (Table::sine), changed (c.table);
        setUp (reference);
        setUp (changed);
        c.change (changed);

        EXPECT_EQ (changed.isLevelWith (reference), c.level) << c.what;
        EXPECT_EQ (reference.isLevelWith (changed), c.level) << c.what;

        HarmonicOscillator follower (c.table);
        if (std::string (c.what) == "the block size")
            follower.setMaximumBlockSize (4096);   // the one field followState leaves alone

        follower.followState (changed);
        EXPECT_TRUE (follower.isLevelWith (changed)) << c.what;
    }

    // A NaN phase held by both, to the bit, leaves them level.
    HarmonicOscillator a (Table::sine), b (Table::sine);
    setUp (a);
    setUp (b);
    a.phases[3] = b.phases[3] = nan;
    EXPECT_TRUE (a.isLevelWith (b));
}
