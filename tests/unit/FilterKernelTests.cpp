/*
 * Tests the filter kernels. Each of four kinds is built by a small factory that returns an owning
 * pointer to the common filter interface, together with a raw pointer to the same object's cutoff
 * and resonance controls. The kernel is then prepared, tuned and fed noise or tones. The checks
 * cover the saturation curve, the ladder coefficients derived from resonance and cutoff, exact
 * agreement between block and per-sample processing, silence after reset, tone gains measured at
 * 48 kHz, and stability and pole placement at every host rate.
 */
#include "FilterTestSupport.h"

#include "engine/CombFilter.h"
#include "engine/FilterKernels.h"

#include <gtest/gtest.h>

#include <memory>

using namespace shardex::test;

namespace
{
// Each enumerator selects a concrete type in makeKernel and a label in nameOf; allKinds lists all
// four so every loop covers every kernel.
enum class Kind { lowpass, bandpass, hipass, comb };

const char* nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::lowpass:  return "lowpass";
        case Kind::bandpass: return "bandpass";
        case Kind::hipass:   return "hipass";
        case Kind::comb:     return "comb";
    }
    return "";
}

// Both members point at one object: filter owns it and control aliases it through its control
// base, so control is only usable while filter still holds the object.
struct Kernel
{
    std::unique_ptr<corvel::CorvelFilter> filter;
    corvel::FreqResControlledFilter* control = nullptr;
};

template <typename Type>
Kernel make()
{
    auto filter = std::make_unique<Type>();
    // The raw pointer is taken before the move; moving a unique_ptr keeps the pointee's address,
    // so control stays valid inside the returned Kernel.
    auto* control = filter.get();
    return { std::move (filter), control };
}

Kernel makeKernel (Kind kind)
{
    switch (kind)
    {
        case Kind::lowpass:  return make<ShardexLowPassFilter>();
        case Kind::bandpass: return make<ShardexBandPassFilter>();
        case Kind::hipass:   return make<ShardexHiPassFilter>();
        case Kind::comb:     return make<ShardexCombFilter>();
    }
    return {};
}

Kernel preparedKernel (Kind kind, double sampleRate, float cutoff, float resonance)
{
    auto k = makeKernel (kind);
    // The kernel is prepared at the given rate with a block size of 512 before cutoff and
    // resonance are set; every cutoff in this file is set with false as its second argument.
    k.filter->prepare (512, (float) sampleRate);
    k.control->setCutoff (cutoff, false);
    k.control->setResonance (resonance);
    return k;
}

double gainOf (Kind kind, float cutoff, float resonance, double toneFrequency)
{
    // A fresh kernel is built at 48 kHz for each call, so no filter state carries over between
    // measurements; the lambda captures k by reference and runs only inside this call.
    auto k = preparedKernel (kind, 48000.0, cutoff, resonance);
    return measureToneGain ([&] (float* d, int n) { k.filter->process (d, n); }, 48000.0, toneFrequency);
}

constexpr Kind allKinds[] = { Kind::lowpass, Kind::bandpass, Kind::hipass, Kind::comb };
}

//==============================================================================
TEST (SoftSaturation, IsAnOddBoundedTanhApproximation)
{
    const corvel::SoftSaturation saturate;

    // Zero maps to exactly zero, tiny inputs pass nearly unchanged, mid-range inputs track tanh
    // within 0.01, and large inputs settle at ±1.
    EXPECT_EQ (saturate (0.0f), 0.0f);
    EXPECT_NEAR (saturate (1.0e-4f), 1.0e-4f, 1.0e-8f);
    EXPECT_NEAR (saturate (0.5f), std::tanh (0.5f), 0.01f);
    EXPECT_NEAR (saturate (50.0f), 1.0f, 1.0e-4f);
    EXPECT_NEAR (saturate (-50.0f), -1.0f, 1.0e-4f);

    for (float x : { 0.01f, 0.3f, 1.0f, 3.0f })
    {
        // The two drives differ by 2e-5 in magnitude, nothing else.
        EXPECT_EQ (saturate (-x), -corvel::SoftSaturation::shape (2.00002f * x));
        EXPECT_EQ (saturate (x), corvel::SoftSaturation::shape (1.99998f * x));
        // Because of the 2e-5 drive mismatch, the curve is odd only to within 2e-5, and every
        // sampled output stays strictly inside ±1.
        EXPECT_NEAR (saturate (-x), -saturate (x), 2.0e-5f);
        EXPECT_LT (std::abs (saturate (x)), 1.0f);
    }

    // The sweep starts at -1, the lower bound checked above, and steps by 0.01 over [-5, 5],
    // requiring the curve never to decrease.
    float previous = -1.0f;
    for (float x = -5.0f; x <= 5.0f; x += 0.01f)
    {
        EXPECT_GE (saturate (x), previous) << x;
        previous = saturate (x);
    }
}

//==============================================================================
TEST (LadderFilter, ResonanceSetsFeedbackAndGains)
{
    ShardexLowPassFilter lowpass;
    ShardexHiPassFilter hipass;
    // The false argument turns off squaring of the output gain, which the check after the
    // resonance loop relies on.
    ShardexLowPassFilter unsquared (false);

    for (auto* c : { &lowpass.getCoefficients(), &hipass.getCoefficients() })
    {
        EXPECT_EQ (c->k, 0.0f);
        EXPECT_EQ (c->inputGain, 1.0f);
        EXPECT_EQ (c->outputGain, 1.0f);
    }

    lowpass.setResonance (1.0f);
    hipass.setResonance (1.0f);
    unsquared.setResonance (1.0f);

    for (auto* c : { &lowpass.getCoefficients(), &hipass.getCoefficients() })
    {
        // At full resonance the feedback is 3.99999, the input gain is 1/(1+k) = 1/4.99999, and
        // the output gain is (1+k)² ≈ 24.9999 for the default ladders but just 4.99999 for the
        // unsquared one.
        EXPECT_EQ (c->k, 3.99999f);
        EXPECT_FLOAT_EQ (c->inputGain, 1.0f / 4.99999f);
        EXPECT_FLOAT_EQ (c->outputGain, 4.99999f * 4.99999f);
    }

    EXPECT_FLOAT_EQ (unsquared.getCoefficients().outputGain, 4.99999f);

    lowpass.setResonance (0.0f);
    EXPECT_EQ (lowpass.getCoefficients().k, 0.0f);
    EXPECT_EQ (lowpass.getCoefficients().outputGain, 1.0f);

    // Out-of-range amounts stay within what the ladder can take.
    lowpass.setResonance (7.0f);
    // An amount of 7 is held at the same 3.99999 as full resonance, and NaN falls back to no
    // feedback.
    EXPECT_EQ (lowpass.getCoefficients().k, 3.99999f);
    lowpass.setResonance (std::nanf (""));
    EXPECT_EQ (lowpass.getCoefficients().k, 0.0f);
}

TEST (LadderFilter, CutoffStaysBelowNyquistAndFollowsTheSampleRate)
{
    ShardexLowPassFilter filter;
    filter.prepare (512, 48000.0f);
    filter.setCutoff (30000.0f, false);

    const auto& c = filter.getCoefficients();
    EXPECT_EQ (c.requestedCutoff, 30000.0f);
    // The effective cutoff is capped at 0.45 times the rate: 0.45 × 48000 = 21600 Hz, while the
    // requested 30000 Hz is kept separately.
    EXPECT_FLOAT_EQ (c.cutoff, 0.45f * 48000.0f);
    EXPECT_TRUE (std::isfinite (c.G) && std::isfinite (c.B));
    EXPECT_LT (std::abs (c.B), 1.0f);

    const auto G = c.G;
    filter.setCutoff (30000.0f, false);
    // Setting the same cutoff again leaves G bit-identical.
    EXPECT_EQ (c.G, G);

    // A higher rate lets the requested cutoff through.
    filter.prepare (512, 96000.0f);
    // prepare recomputes from the stored request: at 96 kHz the cap is 43200 Hz, so 30000 Hz
    // passes unchanged.
    EXPECT_EQ (c.cutoff, 30000.0f);

    filter.setCutoff (0.0f, false);
    // A zero cutoff is still turned into a positive cutoff and a positive G.
    EXPECT_GT (c.cutoff, 0.0f);
    EXPECT_GT (c.G, 0.0f);
}

TEST (FilterKernels, BlockAndSampleProcessingAgree)
{
    const auto input = makeNoise (2000, 0.8f);

    for (auto kind : allKinds)
    {
        // Two identical kernels: one runs the block path and the other the per-sample path;
        // ASSERT_EQ demands bit-exact equality, so any difference in arithmetic between the two
        // paths fails here.
        auto a = preparedKernel (kind, 44100.0, 700.0f, 0.7f);
        auto b = preparedKernel (kind, 44100.0, 700.0f, 0.7f);
        auto blockOut = input;
        a.filter->process (blockOut.data(), (int) blockOut.size());

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ (b.filter->processSample (input[i]), blockOut[i]) << nameOf (kind) << " sample " << i;
    }
}

TEST (FilterKernels, SilenceAfterResetIsExactlyZero)
{
    for (auto kind : allKinds)
    {
        // Heavy resonance and noise load up the state first; after reset, 4096 zeros must come out
        // exactly zero, so reset has to clear all internal state.
        auto k = preparedKernel (kind, 48000.0, 1000.0f, 0.9f);
        auto noise = makeNoise (4096);
        k.filter->process (noise.data(), (int) noise.size());
        k.filter->reset();

        std::vector<float> silence (4096, 0.0f);
        k.filter->process (silence.data(), (int) silence.size());

        for (auto v : silence)
            ASSERT_EQ (v, 0.0f) << nameOf (kind);
    }
}

//==============================================================================
TEST (FilterKernels, ToneResponsesAt48k)
{
    struct Case { Kind kind; float cutoff, resonance; double tone, expected, tolerance; };

    // Expected values are linear amplitude ratios with absolute tolerances. For the comb,
    // resonance 0.5 gives feedback 0.4995, so peaks are 1/(1−0.4995) ≈ 1.998 and notches
    // 1/(1+0.4995) ≈ 0.667. The band-pass off-centre rows with tolerance 1 only require the gain
    // to stay below 1.
    const Case cases[] = {
        // Ladders: a quarter at the cutoff without resonance, unity passband at every resonance.
        { Kind::lowpass, 1000.0f, 0.0f, 1000.0, 0.25, 0.002 },
        { Kind::lowpass, 1000.0f, 0.0f, 40.0, 1.0, 0.01 },
        { Kind::lowpass, 1000.0f, 0.5f, 1000.0, 1.5, 0.01 },
        { Kind::lowpass, 1000.0f, 0.5f, 40.0, 1.0, 0.01 },
        { Kind::lowpass, 1000.0f, 1.0f, 40.0, 1.0, 0.02 },
        { Kind::lowpass, 1000.0f, 0.0f, 8000.0, 0.0, 0.0005 },
        { Kind::hipass, 1000.0f, 0.0f, 1000.0, 0.25, 0.002 },
        { Kind::hipass, 1000.0f, 0.0f, 15000.0, 1.0, 0.01 },
        { Kind::hipass, 1000.0f, 0.5f, 1000.0, 1.5, 0.01 },
        { Kind::hipass, 1000.0f, 0.5f, 15000.0, 1.0, 0.01 },
        { Kind::hipass, 1000.0f, 0.0f, 125.0, 0.0, 0.0005 },
        // Band-pass: the peak gain is Q, 0.4 to 25.
        { Kind::bandpass, 1000.0f, 0.0f, 1000.0, 0.4, 0.004 },
        { Kind::bandpass, 1000.0f, 1.0f, 1000.0, 25.0, 0.25 },
        { Kind::bandpass, 1000.0f, 1.0f, 4000.0, 0.0, 1.0 },
        { Kind::bandpass, 1000.0f, 1.0f, 250.0, 0.0, 1.0 },
        // Comb, 48 samples: peaks at odd multiples of half the cutoff, notches at multiples.
        { Kind::comb, 1000.0f, 0.5f, 500.0, 1.0 / (1.0 - 0.4995), 0.01 },
        { Kind::comb, 1000.0f, 0.5f, 1500.0, 1.0 / (1.0 - 0.4995), 0.01 },
        { Kind::comb, 1000.0f, 0.5f, 1000.0, 1.0 / (1.0 + 0.4995), 0.005 },
        { Kind::comb, 1000.0f, 0.9f, 2500.0, 1.0 / (1.0 - 0.8991), 0.1 },
        { Kind::comb, 1000.0f, 0.9f, 2000.0, 1.0 / (1.0 + 0.8991), 0.005 },
        { Kind::comb, 1000.0f, 0.0f, 1000.0, 1.0, 1.0e-6 },
    };

    // The streamed message names the kind, cutoff, resonance and tone of a failing case.
    for (const auto& c : cases)
        EXPECT_NEAR (gainOf (c.kind, c.cutoff, c.resonance, c.tone), c.expected, c.tolerance)
            << nameOf (c.kind) << " cutoff " << c.cutoff << " res " << c.resonance << " tone " << c.tone;
}

//==============================================================================
// Every kernel, at every host rate, with cutoffs from nothing to far above Nyquist, the full
// resonance range, loud noise, and cutoff jumping every sample: the output stays finite and
// bounded. Near-Nyquist cutoffs made the ladders' pre-warp singular and the comb's period
// shorter than a sample.
TEST (FilterKernels, StayStableAtEveryRateAndSetting)
{
    const float resonances[] = { 0.0f, 0.5f, 0.9f, 1.0f };
    const auto noise = makeNoise (6000, 4.0f, 3);

    for (auto rate : hostSampleRates())
    {
        // The cutoffs bracket the 0.45-times-rate cap and Nyquist from both sides, and go on to
        // the full rate and 1 MHz, with the list rebuilt for each rate.
        const float cutoffs[] = { 0.0f, 2.0f, 20.0f, 1000.0f, 8000.0f, 20000.0f, (float) (0.44 * rate),
                                  (float) (0.45 * rate), (float) (0.4999 * rate), (float) (0.5 * rate),
                                  (float) rate, 1.0e6f };

        for (auto kind : allKinds)
        {
            for (auto resonance : resonances)
            {
                for (auto cutoff : cutoffs)
                {
                    auto k = preparedKernel (kind, rate, cutoff, resonance);
                    auto block = noise;
                    k.filter->process (block.data(), (int) block.size());
                    float peak = 0.0f;

                    for (auto v : block)
                    {
                        ASSERT_TRUE (std::isfinite (v)) << nameOf (kind) << " at " << rate << " Hz, cutoff " << cutoff;
                        peak = std::max (peak, std::abs (v));
                    }

                    // The peak bound of 100 is loose on purpose: it catches blow-ups, not small
                    // overshoot.
                    ASSERT_LT (peak, 100.0f) << nameOf (kind) << " at " << rate << " Hz, cutoff " << cutoff << " res " << resonance;
                }

                // Cutoff jumping across the whole range every sample.
                auto k = preparedKernel (kind, rate, 1000.0f, resonance);
                // The fixed seed makes the sequence of cutoff jumps reproducible from run to run.
                juce::Random random (11);
                float peak = 0.0f;

                for (auto x : noise)
                {
                    // Each sample draws uniformly from the whole cutoff table, so consecutive
                    // samples can jump from 0 Hz to 1 MHz.
                    k.control->setCutoff (cutoffs[random.nextInt ((int) std::size (cutoffs))], false);
                    const auto y = k.filter->processSample (x);
                    ASSERT_TRUE (std::isfinite (y)) << nameOf (kind) << " at " << rate << " Hz, modulated";
                    peak = std::max (peak, std::abs (y));
                }

                ASSERT_LT (peak, 100.0f) << nameOf (kind) << " at " << rate << " Hz, modulated, res " << resonance;
            }
        }
    }
}

// At the Nyquist frequency the ladders' pre-warp is singular: a pole on or just outside the
// unit circle, which a short run of noise does not reveal. So the coefficients themselves.
TEST (FilterKernels, PolesStayInsideTheUnitCircle)
{
    // Here the cutoff is set before prepare, so the checks cover coefficients that prepare
    // rebuilds from the stored request at the new rate.
    auto checkLadder = [] (auto& ladder, double rate, float cutoff)
    {
        ladder.setCutoff (cutoff, false);
        ladder.prepare (512, (float) rate);
        const auto& c = ladder.getCoefficients();

        EXPECT_LE (c.cutoff, 0.45f * (float) rate) << rate << " " << cutoff;
        EXPECT_GT (c.G, 0.0f) << rate << " " << cutoff;
        EXPECT_LT (c.G, 1.0f) << rate << " " << cutoff;
        // The stage pole is at -B: near +1 for low cutoffs, which is fine; near -1 (an
        // undamped mode at Nyquist) it must not come.
        EXPECT_GT (c.B, -1.0f) << rate << " " << cutoff;
        // The upper bound of 0.8 keeps the stage pole at −B above −0.8, clear of Nyquist.
        EXPECT_LT (c.B, 0.8f) << rate << " " << cutoff;
    };

    for (auto rate : hostSampleRates())
    {
        for (auto cutoff : { 0.0f, 20.0f, 20000.0f, (float) (0.45 * rate), (float) (0.5 * rate), (float) rate, 1.0e6f })
        {
            ShardexLowPassFilter lowpass;
            ShardexHiPassFilter hipass;
            checkLadder (lowpass, rate, cutoff);
            checkLadder (hipass, rate, cutoff);

            ShardexBandPassFilter bandpass;
            bandpass.prepare (512, (float) rate);
            bandpass.setCutoff (cutoff, false);
            // One zero sample is processed before the band-pass's effective cutoff is read; that
            // value must lie in (0, 0.45 × rate] like the ladders' cap.
            bandpass.processSample (0.0f);
            EXPECT_LE (bandpass.getEffectiveCutoff(), 0.45f * (float) rate) << rate << " " << cutoff;
            EXPECT_GT (bandpass.getEffectiveCutoff(), 0.0f) << rate << " " << cutoff;
        }
    }
}
