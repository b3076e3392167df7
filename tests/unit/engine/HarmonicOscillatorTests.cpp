/*
 * Checks the four-partial table oscillator and the two-cascade Hilbert transformer against numbers
 * worked out by hand or by a plain reference form. For the oscillator that means partial levels
 * measured in rendered output, increments in table positions per sample (2048 to a turn), phase
 * wrapping, and block rendering against per-sample rendering. For the transformer it means the
 * 90-degree lead across the band, what redesign keeps and clears, and bit-exact agreement with a
 * scalar cascade and between its call forms. The tone measurements (sineWave, levelAt, toneAt,
 * phaseLeadDegrees) come from the ToneProbe support header.
 */
#include "unit/support/ToneProbe.h"

#include "engine/HarmonicOscillator.h"
#include "engine/HilbertTransformer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace shardex::test;

namespace
{
// Each partials case renders exactly one second at this rate.
constexpr double oscillatorRate = 48000.0;

// Renders through renderBlock into a new vector sized to the request, so a whole block is rendered
// in one call.
std::vector<float> render (HarmonicOscillator& osc, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    osc.renderBlock (out.data(), numSamples);
    return out;
}

// Goes through setGain one partial at a time, not the oscillator's own setGains, so these tests
// drive the single-partial setter.
void setGains (HarmonicOscillator& osc, std::array<float, 4> gains)
{
    for (int k = 0; k < 4; ++k)
        osc.setGain (k, gains[(size_t) k]);
}
}

TEST (HarmonicOscillator, PartialsSitAtTheirFrequenciesWithNormalisedAmplitudes)
{
    // The expected frequencies are the fundamental times the ratios that the inharmonicity law
    // gives; the comments beside each case spell them out.
    struct Case { std::array<float, 4> gains; float inharmonicity; std::array<double, 4> frequencies; };
    const Case cases[] = {
        { { 1.0f, 0.0f, 0.0f, 0.0f }, 0.0f, { 1000, 2000, 3000, 4000 } },
        { { 1.0f, 0.5f, 0.25f, 0.25f }, 0.0f, { 500, 1000, 1500, 2000 } },   // sum 2: halved
        { { 1.0f, 1.0f, 1.0f, 1.0f }, 1.0f, { 500, 2000, 4500, 8000 } },     // f, 4f, 9f, 16f
        { { 0.2f, 0.2f, 0.2f, 0.2f }, 0.25f, { 400, 1000, 1800, 2800 } },    // f, 2.5f, 4.5f, 7f; sum below 1
    };

    for (const auto& c : cases)
    {
        HarmonicOscillator osc (HarmonicOscillator::Table::sine);
        osc.setSampleRate ((float) oscillatorRate);
        osc.setFrequency ((float) c.frequencies[0]);
        osc.setInharmonicity (c.inharmonicity);
        setGains (osc, c.gains);

        const auto out = render (osc, (int) oscillatorRate);
        const auto sum = c.gains[0] + c.gains[1] + c.gains[2] + c.gains[3];
        // The expected normalisation is 1 / max(1, sum of gains): the second case sums to 2 and
        // expects partials at 0.5, 0.25, 0.125 and 0.125, while the fourth sums to 0.8 and is left
        // at 1.
        const auto norm = 1.0 / std::max (1.0f, sum);
        EXPECT_FLOAT_EQ (osc.getNormalisation(), (float) norm);

        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (levelAt (out.data(), (int) oscillatorRate, c.frequencies[(size_t) k], oscillatorRate), c.gains[(size_t) k] * norm, 1.0e-4)
                << "partial " << k << " of " << c.frequencies[0] << " Hz, h " << c.inharmonicity;

        // Nothing between the partials.
        EXPECT_LT (levelAt (out.data(), (int) oscillatorRate, c.frequencies[0] * 0.5 + 7.0, oscillatorRate), 1.0e-4);

        auto peak = 0.0f;
        for (auto v : out)
            peak = std::max (peak, std::abs (v));
        // With the gains scaled to sum at most 1, no sample can pass 1; the 1e-6 allows for
        // rounding.
        EXPECT_LE (peak, 1.0f + 1.0e-6f);
    }
}

TEST (HarmonicOscillator, InharmonicityLawStretchesAndCrowdsThePartials)
{
    // The exact ratios fit n + h·n(n−1) for partial n: at h = 0.25 that is 2 + 0.5 = 2.5, 3 + 1.5
    // = 4.5 and 4 + 3 = 7. A negative h crowds the partials close to the fundamental, so that case
    // is checked only to 1e-3.
    struct Case { float h; std::array<float, 4> ratios; float tolerance; };
    const Case cases[] = {
        { 0.0f, { 1, 2, 3, 4 }, 1.0e-6f },
        { 1.0f, { 1, 4, 9, 16 }, 1.0e-6f },
        { 0.25f, { 1, 2.5f, 4.5f, 7 }, 1.0e-6f },
        { -1.0f, { 1, 1.035f, 1.056f, 1.072f }, 1.0e-3f },
    };

    for (const auto& c : cases)
    {
        HarmonicOscillator osc (HarmonicOscillator::Table::sine);
        osc.setSampleRate (48000.0f);
        osc.setFrequency (-240.0f);   // negative: the partials run backwards through the table
        osc.setInharmonicity (c.h);

        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR (osc.getIncrement (k) / (-240.0 * 2048.0 / 48000.0), c.ratios[(size_t) k], c.tolerance) << c.h << " partial " << k;
    }
}

TEST (HarmonicOscillator, SettingsTakeEffectOnlyOnceTheRateIsKnown)
{
    HarmonicOscillator osc (HarmonicOscillator::Table::sine);
    osc.setFrequency (1000.0f);
    osc.setInharmonicity (0.5f);

    // Without a sample rate the increments stay 0, even though frequency and inharmonicity were
    // given.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (osc.getIncrement (k), 0.0);

    osc.setSampleRate (48000.0f);
    EXPECT_NEAR (osc.getIncrement (0), 1000.0 * 2048.0 / 48000.0, 1.0e-4);
    // The fourth partial at h = 0.5 sits at 4 + 0.5 × 12 = 10 times the fundamental, i.e. 426.67
    // positions per sample.
    EXPECT_NEAR (osc.getIncrement (3), 1000.0 * 2.5 * 4 * 2048.0 / 48000.0, 1.0e-3);

    // A rate that makes no sense leaves the oscillator standing rather than running at infinity.
    osc.setSampleRate (0.0f);
    EXPECT_EQ (osc.getIncrement (0), 0.0);
}

// Frequency is never set here, so the increments are 0 and the phases stay at 0. The sine table
// then reads 0, while the cosine table reads 1 for each of the two unit partials, and the
// normalisation of 1/2 brings that back to 1.
TEST (HarmonicOscillator, FrequencyZeroHoldsTheTableValueAtTheStoredPhase)
{
    HarmonicOscillator sine (HarmonicOscillator::Table::sine), cosine (HarmonicOscillator::Table::cosine);

    for (auto* osc : { &sine, &cosine })
    {
        osc->setSampleRate (48000.0f);
        setGains (*osc, { 1.0f, 1.0f, 0.0f, 0.0f });
    }

    for (auto v : render (sine, 64))
        EXPECT_EQ (v, 0.0f);
    for (auto v : render (cosine, 64))
        EXPECT_FLOAT_EQ (v, 1.0f);   // two partials at 1, normalised by 1/2
}

// Gains of zero must not stop the phases, so a partial that is later turned up comes in where a
// sounding one would be.
TEST (HarmonicOscillator, SilentPartialsStillAdvanceAndTheOutputIsZero)
{
    HarmonicOscillator silent (HarmonicOscillator::Table::sine), loud (HarmonicOscillator::Table::sine);

    for (auto* osc : { &silent, &loud })
    {
        osc->setSampleRate (48000.0f);
        osc->setFrequency (333.0f);
        osc->setInharmonicity (0.3f);
    }

    setGains (loud, { 1.0f, 1.0f, 1.0f, 1.0f });

    for (auto v : render (silent, 1000))
        EXPECT_EQ (v, 0.0f);
    // A gain sum of 0 gives 1 / max(1, 0) = 1, not a division by zero.
    EXPECT_EQ (silent.getNormalisation(), 1.0f);

    render (loud, 1000);

    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (silent.phases[(size_t) k], loud.phases[(size_t) k], 1.0e-6) << k;
}

TEST (HarmonicOscillator, PhasesStayInsideTheTableForAnyIncrement)
{
    // Includes increments of many turns per sample (3e9 Hz), negative ones, and one just below the
    // rate, so the wrap must handle large, negative and near-whole-turn steps.
    for (auto f : { 100000.0f, -250000.0f, 47999.9f, -0.0001f, 3.0e9f })
    {
        HarmonicOscillator osc (HarmonicOscillator::Table::sine);
        osc.setSampleRate (48000.0f);
        osc.setFrequency (f);
        osc.setInharmonicity (1.0f);
        setGains (osc, { 1.0f, 1.0f, 0.0f, 1.0f });

        for (int block = 0; block < 20; ++block)
        {
            for (auto v : render (osc, 97))
                ASSERT_TRUE (std::abs (v) <= 1.0f) << f;

            // Also advances one sample through the per-sample path, so the range check below
            // covers the phases left by both renderBlock and renderSample.
            osc.renderSample();

            for (auto p : osc.phases)
                ASSERT_TRUE (p >= 0.0 && p < 2048.0) << f << " " << p;
        }
    }
}

// renderBlock turns phasors where renderSample reads the table: over a long run split into
// uneven blocks (longer than the default piece among them), sample for sample within -110 dB
// of the table's reading, and the phases end where the table form leaves them.
TEST (HarmonicOscillator, BlockRenderingStaysWithinTheTableReadingSampleBySample)
{
    struct Case { float rate, frequency, inharmonicity; std::array<float, 4> gains; };
    const Case cases[] = {
        { 44100.0f, -123.4f, -0.4f, { 0.7f, 0.0f, 0.5f, 0.3f } },
        { 48000.0f, 200.0f, 0.2f, { 1.0f, 0.5f, 0.25f, 0.0f } },
        { 96000.0f, 1000.0f, 1.0f, { 1.0f, 1.0f, 1.0f, 1.0f } },
        { 48000.0f, 0.1f, 0.0f, { 1.0f, 0.0f, 0.0f, 0.0f } },      // very slow
        { 48000.0f, 19000.0f, 0.5f, { 0.3f, 1.0f, 0.0f, 1.0f } },  // partials beyond half the rate
        { 48000.0f, 0.0f, 0.0f, { 1.0f, 1.0f, 0.0f, 0.0f } },      // standing
    };

    for (const auto& c : cases)
    {
        for (auto table : { HarmonicOscillator::Table::sine, HarmonicOscillator::Table::cosine })
        {
            HarmonicOscillator block (table), sample (table);

            for (auto* osc : { &block, &sample })
            {
                osc->setSampleRate (c.rate);
                osc->setFrequencyAndInharmonicity (c.frequency, c.inharmonicity);
                osc->setGains (c.gains);
                osc->phases = { 0.0, 511.25, 1023.999, 2047.5 };
            }

            constexpr int numSamples = 60000;
            std::vector<float> out (numSamples);

            for (int start = 0, i = 0; start < numSamples; ++i)
            {
                // Block lengths cycle through 1, 37, 256, 1500 and 63, so borders fall at uneven
                // places and some blocks are long.
                const auto n = juce::jmin (std::array<int, 5> { 1, 37, 256, 1500, 63 }[(size_t) i % 5], numSamples - start);
                block.renderBlock (out.data() + start, n);
                start += n;
            }

            auto largest = 0.0f;

            for (int i = 0; i < numSamples; ++i)
                largest = std::max (largest, std::abs (out[(size_t) i] - sample.renderSample()));

            // 3.2e-6 is about -110 dB relative to full scale.
            EXPECT_LT (largest, 3.2e-6f) << c.frequency << " Hz at " << c.rate;

            for (size_t k = 0; k < 4; ++k)
            {
                const auto apart = std::abs (block.phases[k] - sample.phases[k]);
                // Phases are compared around the 2048-position circle, so 0.0000001 and
                // 2047.9999999 count as level.
                EXPECT_LT (std::min (apart, 2048.0 - apart), 1.0e-6) << c.frequency << " Hz, partial " << k;
            }
        }
    }
}

TEST (HarmonicOscillator, SineAndCosineTablesStayInQuadrature)
{
    HarmonicOscillator sine (HarmonicOscillator::Table::sine), cosine (HarmonicOscillator::Table::cosine);

    for (auto* osc : { &sine, &cosine })
    {
        osc->setSampleRate (48000.0f);
        osc->setFrequency (777.0f);
        osc->setGain (0, 1.0f);
    }

    const auto s = render (sine, 4800);
    const auto c = render (cosine, 4800);

    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_NEAR (s[i] * s[i] + c[i] * c[i], 1.0f, 1.0e-5f) << i;

    // The phase is advanced before it is read: the first sample is one increment in.
    EXPECT_NEAR (s[0], std::sin (2.0 * juce::MathConstants<double>::pi * 777.0 / 48000.0), 1.0e-5);
}

//==============================================================================
namespace
{
// Complex tone measurements of the transformer's two outputs at one frequency.
struct HilbertOutputs
{
    std::complex<double> inPhase, quadrature;
};

/** Feeds a sine long enough for the lowest sections to settle, then measures one second. */
HilbertOutputs measureHilbert (HilbertTransformer& h, double frequency, double sampleRate)
{
    const auto oneSecond = (int) sampleRate;
    // Two seconds of settling are discarded and only the third second is measured.
    const auto settle = 2 * oneSecond;
    const auto input = sineWave (frequency, sampleRate, settle + oneSecond);
    auto i = input, q = input;
    h.process (i.data(), q.data(), (int) input.size());

    return { toneAt (i.data() + settle, oneSecond, frequency, sampleRate), toneAt (q.data() + settle, oneSecond, frequency, sampleRate) };
}
}

TEST (HilbertTransformer, QuadratureLeadsBy90DegreesAcrossTheBandAtEveryRate)
{
    for (auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        HilbertTransformer h;
        h.design ((float) sampleRate);

        for (auto f : { 20.0, 57.0, 200.0, 1000.0, 3333.0, 7000.0, 10000.0 })
        {
            const auto out = measureHilbert (h, f, sampleRate);
            EXPECT_NEAR (phaseLeadDegrees (out.inPhase, out.quadrature), 90.0, 0.2) << f << " Hz at " << sampleRate;
            EXPECT_NEAR (std::abs (out.inPhase), 1.0, 1.0e-4) << f;
            EXPECT_NEAR (std::abs (out.quadrature), 1.0, 1.0e-4) << f;
        }
    }

    // Above the band the difference falls off, as designed.
    HilbertTransformer h;
    h.design (44100.0f);
    const auto out = measureHilbert (h, 20000.0, 44100.0);
    // At 20 kHz, above the designed band at 44.1 kHz, the measured lead falls to about 37 degrees.
    EXPECT_NEAR (phaseLeadDegrees (out.inPhase, out.quadrature), 37.0, 1.0);
}

TEST (HilbertTransformer, RedesignClearsStatesAndRecomputesOnlyOnARateChange)
{
    HilbertTransformer fresh, used;
    fresh.design (48000.0f);
    used.design (48000.0f);

    // With c ≈ 3.54e-4 the first in-phase coefficient is (c − 1)/(c + 1) ≈ -0.99929, checked
    // exactly against the design.
    const auto c = 0.3609 * 47.123889803846893 / 48000.0;
    EXPECT_DOUBLE_EQ (used.getInPhaseCoefficients()[0], (c - 1.0) / (c + 1.0));

    auto noise = sineWave (1234.0, 48000.0, 300);
    auto a = noise, b = noise;
    used.process (a.data(), b.data(), 300);

    const auto coefficients = used.getQuadratureCoefficients();
    // Designing again at the same rate must leave the coefficients unchanged but clear the states,
    // which the comparison with the fresh transformer below shows.
    used.design (48000.0f);
    EXPECT_EQ (used.getQuadratureCoefficients(), coefficients);

    auto i1 = noise, q1 = noise, i2 = noise, q2 = noise;
    used.process (i1.data(), q1.data(), 300);
    fresh.process (i2.data(), q2.data(), 300);
    EXPECT_EQ (i1, i2);
    EXPECT_EQ (q1, q2);

    // A new rate must give new coefficients.
    used.design (96000.0f);
    EXPECT_NE (used.getQuadratureCoefficients(), coefficients);
}

// The transformer runs its two cascades side by side in vector lanes: the numbers must be those
// of the plain form, one cascade and one section at a time, across block borders and while the
// states decay towards 0 in silence.
TEST (HilbertTransformer, MatchesThePlainCascadesBitForBit)
{
    for (auto sampleRate : { 44100.0f, 96000.0f })
    {
        HilbertTransformer h;
        h.design (sampleRate);
        const auto ci = h.getInPhaseCoefficients();
        const auto cq = h.getQuadratureCoefficients();
        // States of the reference cascades, in double like the transformer's; each section's
        // output is rounded to float before the next section.
        std::array<double, HilbertTransformer::numSections> si {}, sq {};

        // Loud noise, then a long silence so the states shrink to where they are flushed.
        juce::Random random (5);
        std::vector<float> input (40000, 0.0f);
        for (size_t n = 0; n < 4000; ++n)
            input[n] = random.nextFloat() * 2.0f - 1.0f;

        for (int start = 0; start < (int) input.size();)
        {
            const auto length = juce::jmin (1 + (start * 13) % 700, (int) input.size() - start);
            std::vector<float> i (input.begin() + start, input.begin() + start + length), q = i;
            h.process (i.data(), q.data(), length);

            for (int n = 0; n < length; ++n)
            {
                auto xi = input[(size_t) (start + n)], xq = xi;

                for (size_t k = 0; k < (size_t) HilbertTransformer::numSections; ++k)
                {
                    // One first-order allpass section: w = x − c·s, y = s + c·w, and w becomes the
                    // new state.
                    const auto wi = (double) xi - ci[k] * si[k];
                    xi = (float) (si[k] + ci[k] * wi);
                    si[k] = wi;
                    const auto wq = (double) xq - cq[k] * sq[k];
                    xq = (float) (sq[k] + cq[k] * wq);
                    sq[k] = wq;
                }

                ASSERT_EQ (i[(size_t) n], xi) << sampleRate << " sample " << start + n;
                ASSERT_EQ (q[(size_t) n], xq) << sampleRate << " sample " << start + n;
            }

            for (size_t k = 0; k < (size_t) HilbertTransformer::numSections; ++k)
            {
                // At each block end, states below 1e-30 go to 0; the transformer must do the same
                // at the same points, or the bit comparison fails during the decay.
                si[k] = std::abs (si[k]) < 1.0e-30 ? 0.0 : si[k];
                sq[k] = std::abs (sq[k]) < 1.0e-30 ? 0.0 : sq[k];
            }

            start += length;
        }
    }
}

// The form that reads its own input gives the in-place form's numbers, whatever the outputs held
// before and also with the in-phase output on the input, over blocks short (sample by sample) and
// long (in rounds), loud and decaying in silence.
TEST (HilbertTransformer, TheInputFormGivesTheNumbersOfTheInPlaceForm)
{
    HilbertTransformer inPlace, separate, onInput;

    for (auto* h : { &inPlace, &separate, &onInput })
        h->design (48000.0f);

    juce::Random random (9);
    // The separate outputs are filled with NaN first, so any output sample left unwritten would
    // break the memcmp.
    const auto garbage = std::numeric_limits<float>::quiet_NaN();
    // Short lengths from 1 to 7 cover each leftover count of the lane loop; 3000 covers long runs.
    // The second round feeds zeros, so the states decay.
    const int lengths[] = { 1, 2, 3, 4, 5, 6, 7, 16, 37, 256, 1, 4, 5, 3000 };

    for (int round = 0; round < 2; ++round)
    {
        for (auto length : lengths)
        {
            std::vector<float> input ((size_t) length, 0.0f);

            if (round == 0)
                for (auto& x : input)
                    x = random.nextFloat() * 2.0f - 1.0f;

            auto i = input, q = input;
            inPlace.process (i.data(), q.data(), length);

            std::vector<float> i2 ((size_t) length, garbage), q2 ((size_t) length, garbage);
            separate.process (input.data(), i2.data(), q2.data(), length);

            auto i3 = input;
            std::vector<float> q3 ((size_t) length, garbage);
            // The in-phase output is the input buffer itself, so reading and writing the same
            // samples must still give the in-place numbers.
            onInput.process (i3.data(), i3.data(), q3.data(), length);

            const auto bytes = sizeof (float) * (size_t) length;
            ASSERT_EQ (std::memcmp (i.data(), i2.data(), bytes), 0) << round << " " << length;
            ASSERT_EQ (std::memcmp (q.data(), q2.data(), bytes), 0) << round << " " << length;
            ASSERT_EQ (std::memcmp (i.data(), i3.data(), bytes), 0) << round << " " << length;
            ASSERT_EQ (std::memcmp (q.data(), q3.data(), bytes), 0) << round << " " << length;
        }
    }
}

TEST (HilbertTransformer, StaysFiniteWithoutAUsableRate)
{
    HilbertTransformer h;
    // A rate of 0 gives coefficients of 0, so each section has w = x and y = s, which outputs the
    // previous input.
    h.design (0.0f);
    auto i = sineWave (100.0, 48000.0, 64), q = i;
    const auto input = i;
    h.process (i.data(), q.data(), 64);

    // Every section is then a one-sample delay: six samples late.
    for (size_t n = 6; n < 64; ++n)
        EXPECT_EQ (i[n], input[n - 6]);
}
