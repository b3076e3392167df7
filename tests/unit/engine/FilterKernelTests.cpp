#include "unit/support/FilterTestSupport.h"

#include "engine/CombFilter.h"
#include "engine/FilterKernels.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <memory>
#include <vector>

using namespace shardex::test;

namespace
{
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

struct Kernel
{
    std::unique_ptr<corvel::CorvelFilter> filter;
    corvel::FreqResControlledFilter* control = nullptr;
};

template <typename Type>
Kernel make()
{
    auto filter = std::make_unique<Type>();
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
    k.filter->prepare (512, (float) sampleRate);
    k.control->setCutoff (cutoff, false);
    k.control->setResonance (resonance);
    return k;
}

double gainOf (Kind kind, float cutoff, float resonance, double toneFrequency)
{
    auto k = preparedKernel (kind, 48000.0, cutoff, resonance);
    return measureToneGain ([&] (float* d, int n) { k.filter->process (d, n); }, 48000.0, toneFrequency);
}

constexpr Kind allKinds[] = { Kind::lowpass, Kind::bandpass, Kind::hipass, Kind::comb };
}

//==============================================================================
TEST (SoftSaturation, IsAnOddBoundedTanhApproximation)
{
    const corvel::SoftSaturation saturate;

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
        EXPECT_NEAR (saturate (-x), -saturate (x), 2.0e-5f);
        EXPECT_LT (std::abs (saturate (x)), 1.0f);
    }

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
    EXPECT_EQ (lowpass.getCoefficients().k, 3.99999f);
    lowpass.setResonance (std::nanf (""));
    EXPECT_EQ (lowpass.getCoefficients().k, 0.0f);
}

// A moving resonance's coefficients are worked out four at a time, and the rest one by one:
// both the very numbers the setter gives, out of range and NaN included.
TEST (LadderFilter, ATrackTakesResonancesAsTheSetterDoes)
{
    const float resonances[] = { std::nanf (""), -1.0f, -0.0f, 0.0f, 0.3f, 0.999f, 1.0f, 7.0f,
                                 std::numeric_limits<float>::infinity(), 0.5f, std::nanf ("") };
    constexpr int count = (int) std::size (resonances);
    const std::vector<float> cutoffs ((size_t) count, 1000.0f);

    LadderCoefficients settings;
    settings.setSampleRate (48000.0f);
    LadderTrack track;
    track.fill (cutoffs.data(), resonances, count, 2.0f, settings, false);

    for (int j = 0; j < count; ++j)
    {
        LadderCoefficients expected;
        expected.setResonance (0.5f);   // away from the value of a fresh set, so each case is set
        expected.setResonance (resonances[j]);
        EXPECT_EQ (track.k[j], expected.k) << resonances[j];
        EXPECT_EQ (track.inputGain[j], expected.inputGain) << resonances[j];
        EXPECT_EQ (track.outputGain[j], expected.outputGain) << resonances[j];
    }
}

TEST (LadderFilter, CutoffStaysBelowNyquistAndFollowsTheSampleRate)
{
    ShardexLowPassFilter filter;
    filter.prepare (512, 48000.0f);
    filter.setCutoff (30000.0f, false);

    const auto& c = filter.getCoefficients();
    EXPECT_EQ (c.requestedCutoff, 30000.0f);
    EXPECT_FLOAT_EQ (c.cutoff, 0.45f * 48000.0f);
    EXPECT_TRUE (std::isfinite (c.G) && std::isfinite (c.B));
    EXPECT_LT (std::abs (c.B), 1.0f);

    const auto G = c.G;
    filter.setCutoff (30000.0f, false);
    EXPECT_EQ (c.G, G);

    // A higher rate lets the requested cutoff through.
    filter.prepare (512, 96000.0f);
    EXPECT_EQ (c.cutoff, 30000.0f);

    filter.setCutoff (0.0f, false);
    EXPECT_GT (c.cutoff, 0.0f);
    EXPECT_GT (c.G, 0.0f);
}

namespace
{
/** The ladder worked out stage by stage, each stage waiting for the one before, as the
    ladder equations read. */
struct StageByStageLadder
{
    float process (const LadderCoefficients& c, bool highPass, float x)
    {
        const auto G = c.G, B = c.B, k = c.k, H = 1.0f - G;
        const auto in = x * c.inputGain;
        float out;

        if (! highPass)
        {
            out = (G * G * G * G * in + G * G * G * s1 + G * G * s2 + G * s3 + s4) / (1.0f + k * G * G * G * G);
            const auto u = in - k * out;
            const auto y1 = s1 + G * u;
            s1 = saturate (G * u - B * y1);
            const auto y2 = s2 + G * y1;
            s2 = G * y1 - B * y2;
            const auto y3 = s3 + G * y2;
            s3 = saturate (G * y2 - B * y3);
            const auto y4 = s4 + G * y3;
            s4 = G * y3 - B * y4;
        }
        else
        {
            out = (H * H * H * H * in - H * H * H * s1 - H * H * s2 - H * s3 - s4) / (1.0f + k * H * H * H * H);
            const auto u = in - k * out;
            const auto l1 = s1 + G * u;
            s1 = saturate (G * u - B * l1);
            const auto h1 = u - l1;
            const auto l2 = s2 + G * h1;
            s2 = G * h1 - B * l2;
            const auto h2 = h1 - l2;
            const auto l3 = s3 + G * h2;
            s3 = saturate (G * h2 - B * l3);
            const auto h3 = h2 - l3;
            const auto l4 = s4 + G * h3;
            s4 = G * h3 - B * l4;
        }

        return out * c.outputGain;
    }

    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    corvel::SoftSaturation saturate;
};
}

// The kernels take every stage straight from the feedback-solved input, and run blocks with
// the stages multiplied out; both are rearrangements of the ladder and give its signal.
TEST (LadderFilter, SampleAndBlockFormsMatchTheStageByStageLadder)
{
    const auto input = makeNoise (48000, 0.9f);

    for (auto kind : { Kind::lowpass, Kind::hipass })
    {
        for (float resonance : { 0.0f, 0.6f, 1.0f })
        {
            for (int blockSize : { 1, 64 })
            {
                auto k = preparedKernel (kind, 48000.0, 1000.0f, resonance);
                const auto& coefficients = dynamic_cast<LadderFilter&> (*k.filter).getCoefficients();
                StageByStageLadder reference;
                auto output = input;
                double worst = 0.0, peak = 0.0;

                for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
                {
                    // Sweeps 40 Hz to 16 kHz and back four times a second.
                    const auto sweep = 0.5f + 0.5f * std::sin (6.2831853f * 4.0f * (float) start / 48000.0f);
                    k.control->setCutoff (40.0f * std::pow (400.0f, sweep), false);

                    if (blockSize == 1)
                        output[start] = k.filter->processSample (input[start]);
                    else
                        k.filter->process (output.data() + start, blockSize);

                    for (size_t i = start; i < start + (size_t) blockSize; ++i)
                    {
                        const auto expected = reference.process (coefficients, kind == Kind::hipass, input[i]);
                        worst = std::max (worst, (double) std::abs (output[i] - expected));
                        peak = std::max (peak, (double) std::abs (expected));
                    }
                }

                EXPECT_LT (worst, 1.0e-4 * peak) << nameOf (kind) << " resonance " << resonance << " block " << blockSize;
            }
        }
    }
}

// Two channels in one pass give each channel exactly what it gets alone; a kernel that cannot
// pair says so and leaves the samples alone.
TEST (LadderFilter, PairProcessingGivesEachChannelItsOwnSignal)
{
    const auto left = makeNoise (3000, 0.8f, 1);
    const auto right = makeNoise (3000, 0.5f, 2);

    for (auto kinds : { std::pair { Kind::lowpass, Kind::lowpass }, std::pair { Kind::hipass, Kind::hipass },
                        std::pair { Kind::lowpass, Kind::hipass } })
    {
        auto a = preparedKernel (kinds.first, 44100.0, 700.0f, 0.8f);
        auto b = preparedKernel (kinds.second, 44100.0, 2500.0f, 0.3f);
        auto aloneA = preparedKernel (kinds.first, 44100.0, 700.0f, 0.8f);
        auto aloneB = preparedKernel (kinds.second, 44100.0, 2500.0f, 0.3f);

        auto l = left, r = right, expectedL = left, expectedR = right;

        for (int start = 0; start < 3000; start += 1000)
        {
            ASSERT_TRUE (a.filter->processPairWith (*b.filter, l.data() + start, r.data() + start, 1000));
            aloneA.filter->process (expectedL.data() + start, 1000);
            aloneB.filter->process (expectedR.data() + start, 1000);
        }

        EXPECT_EQ (l, expectedL);
        EXPECT_EQ (r, expectedR);
    }

    auto ladder = preparedKernel (Kind::lowpass, 44100.0, 700.0f, 0.8f);
    auto comb = preparedKernel (Kind::comb, 44100.0, 700.0f, 0.8f);
    auto l = left, r = right;
    EXPECT_FALSE (ladder.filter->processPairWith (*comb.filter, l.data(), r.data(), 1000));
    EXPECT_FALSE (comb.filter->processPairWith (*ladder.filter, l.data(), r.data(), 1000));
    EXPECT_EQ (l, left);
    EXPECT_EQ (r, right);
}

// A block and the same samples one at a time give the same signal: bit for bit where both run
// the same arithmetic, to float rounding for the ladders, whose blocks run multiplied out.
TEST (FilterKernels, BlockAndSampleProcessingAgree)
{
    const auto input = makeNoise (2000, 0.8f);

    for (auto kind : allKinds)
    {
        const auto isLadder = kind == Kind::lowpass || kind == Kind::hipass;
        auto a = preparedKernel (kind, 44100.0, 700.0f, 0.7f);
        auto b = preparedKernel (kind, 44100.0, 700.0f, 0.7f);
        auto blockOut = input;
        a.filter->process (blockOut.data(), (int) blockOut.size());

        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto sample = b.filter->processSample (input[i]);

            if (isLadder)
                ASSERT_NEAR (sample, blockOut[i], 1.0e-5f) << nameOf (kind) << " sample " << i;
            else
                ASSERT_EQ (sample, blockOut[i]) << nameOf (kind) << " sample " << i;
        }
    }
}

// One absurdly loud sample (a broken host or plug-in before ours) must not leave a feedback
// filter stuck: the clipper's cubic used to overflow to inf / inf and the state stayed NaN.
TEST (FilterKernels, AHugeSampleDecaysLikeAnyOther)
{
    for (auto kind : allKinds)
    {
        for (float huge : { 1.0e13f, -3.0e38f })
        {
            auto k = preparedKernel (kind, 48000.0, 1000.0f, 1.0f);
            std::vector<float> signal (48000, 0.0f);
            signal[10] = huge;
            k.filter->process (signal.data(), (int) signal.size());

            for (auto v : signal)
                ASSERT_TRUE (std::isfinite (v)) << nameOf (kind) << " " << huge;

            EXPECT_LT (std::abs (signal.back()), 1.0f) << nameOf (kind) << " " << huge;
        }
    }
}

TEST (FilterKernels, SilenceAfterResetIsExactlyZero)
{
    for (auto kind : allKinds)
    {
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

                    ASSERT_LT (peak, 100.0f) << nameOf (kind) << " at " << rate << " Hz, cutoff " << cutoff << " res " << resonance;
                }

                // Cutoff jumping across the whole range every sample.
                auto k = preparedKernel (kind, rate, 1000.0f, resonance);
                juce::Random random (11);
                float peak = 0.0f;

                for (auto x : noise)
                {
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
            bandpass.processSample (0.0f);
            EXPECT_LE (bandpass.getEffectiveCutoff(), 0.45f * (float) rate) << rate << " " << cutoff;
            EXPECT_GT (bandpass.getEffectiveCutoff(), 0.0f) << rate << " " << cutoff;
        }
    }
}
