#include "unit/support/FilterTestSupport.h"

#include "engine/CombFilter.h"
#include "engine/FilterKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

using namespace shardex::test;

// The kernels' moving-cutoff paths (processFollowing, processFollowingPair) set up their
// coefficients many samples at a time in a cheaper form. Here they are held to the exact form:
// the kernel's per-sample setters and processSample, one sample at a time.
namespace
{
constexpr float lowestCutoff = 2.0f;

/** How a connection moves a cutoff and a resonance, sample by sample. */
struct Movement
{
    const char* name;
    std::function<float (int sample, double rate)> cutoff, resonance;
};

float exponentialCutoff (double position)
{
    // 0 to 1 spans 0.5 Hz to 32 kHz: below the lowest cutoff and above the Nyquist frequency.
    return (float) (0.5 * std::pow (64000.0, juce::jlimit (0.0, 1.0, position)));
}

const std::vector<Movement>& movements()
{
    static const std::vector<Movement> list {
        { "slow full sweep", [] (int i, double rate) { return exponentialCutoff (0.5 - 0.5 * std::cos (6.2831853 * 0.5 * i / rate)); },
                             [] (int, double) { return 0.9f; } },
        { "fast full sweep", [] (int i, double rate) { return exponentialCutoff (0.5 - 0.5 * std::cos (6.2831853 * 40.0 * i / rate)); },
                             [] (int i, double rate) { return (float) (0.75 + 0.25 * std::sin (6.2831853 * 7.0 * i / rate)); } },
        { "steps", [] (int i, double rate) { return exponentialCutoff (((i * 13 / (int) (rate / 50)) % 17) / 16.0); },
                   [] (int i, double rate) { return ((i / (int) (rate / 30)) % 2) == 0 ? 0.95f : 0.4f; } },
        { "near Nyquist", [] (int i, double rate) { return (float) (rate * (0.4 + 0.1 * std::sin (6.2831853 * 3.0 * i / rate))); },
                          [] (int, double) { return 1.0f; } },
    };
    return list;
}

struct Modulation
{
    std::vector<float> cutoffs, resonances;
};

Modulation modulationOf (const Movement& movement, int numSamples, double rate)
{
    Modulation m { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };

    for (int i = 0; i < numSamples; ++i)
    {
        m.cutoffs[(size_t) i] = movement.cutoff (i, rate);
        m.resonances[(size_t) i] = movement.resonance (i, rate);
    }

    return m;
}

template <typename Kernel>
std::unique_ptr<Kernel> preparedKernel (double rate)
{
    auto kernel = std::make_unique<Kernel>();
    kernel->prepare (512, (float) rate);
    kernel->setCutoff (1000.0f, false);
    kernel->setResonance (0.5f);
    return kernel;
}

/** The exact form: per sample the setters, then processSample. */
template <typename Kernel>
std::vector<float> exactRender (const std::vector<float>& input, const Modulation& m, double rate)
{
    auto kernel = preparedKernel<Kernel> (rate);
    auto out = input;

    for (size_t i = 0; i < out.size(); ++i)
    {
        kernel->setCutoff (juce::jmax (m.cutoffs[i], lowestCutoff), false);
        kernel->setResonance (m.resonances[i]);
        out[i] = kernel->processSample (out[i]);
    }

    return out;
}

/** The difference from the reference, in dB of the reference's RMS. */
double differenceInDecibels (const std::vector<float>& output, const std::vector<float>& reference)
{
    double difference = 0.0, signal = 0.0;

    for (size_t i = 0; i < output.size(); ++i)
    {
        difference += juce::square ((double) output[i] - (double) reference[i]);
        signal += juce::square ((double) reference[i]);
    }

    return difference == 0.0 ? -400.0 : 10.0 * std::log10 (difference / signal);
}

/** A swept sine under noise, as music moves through a filter: both ends of the band get signal. */
std::vector<float> sweptInput (int numSamples, double rate)
{
    auto x = makeNoise (numSamples, 0.3f, 7);
    double phase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        phase += 6.2831853 * 20.0 * std::pow (1000.0, (double) i / numSamples) / rate;
        x[(size_t) i] += 0.5f * (float) std::sin (phase);
    }

    return x;
}

/** Runs a kernel's moving-cutoff path in blocks of several sizes, cycling through them. */
template <typename Run>
void inBlocks (int numSamples, Run&& run)
{
    static constexpr int sizes[] = { 256, 1, 17, 64, 128, 129, 500 };

    for (int start = 0, b = 0; start < numSamples; ++b)
    {
        const auto n = juce::jmin (sizes[b % 7], numSamples - start);
        run (start, n);
        start += n;
    }
}

constexpr double rates[] = { 44100.0, 96000.0 };
}

//==============================================================================
// Both ladders, one channel and two side by side, against the exact per-sample form. Side by
// side, the channels move on their own or alike (then they share their coefficients).
template <typename Kernel>
void checkLadderAgainstExactForm (const char* name)
{
    double worst = -400.0;

    for (auto rate : rates)
    {
        const auto numSamples = (int) rate;
        const auto left = sweptInput (numSamples, rate);
        const auto right = makeNoise (numSamples, 0.7f, 11);

        for (auto& movement : movements())
        {
            for (auto alike : { false, true })
            {
                const auto m = modulationOf (movement, numSamples, rate);
                // Else the right channel moves on its own, half a second ahead.
                Modulation other { m.cutoffs, m.resonances };

                if (! alike)
                {
                    std::rotate (other.cutoffs.begin(), other.cutoffs.begin() + numSamples / 2, other.cutoffs.end());
                    std::rotate (other.resonances.begin(), other.resonances.begin() + numSamples / 2, other.resonances.end());
                }

                const auto expectedLeft = exactRender<Kernel> (left, m, rate);
                const auto expectedRight = exactRender<Kernel> (right, other, rate);

                auto single = preparedKernel<Kernel> (rate), singleRight = preparedKernel<Kernel> (rate);
                auto a = preparedKernel<Kernel> (rate), b = preparedKernel<Kernel> (rate);
                auto alone = left, aloneRight = right, l = left, r = right;

                inBlocks (numSamples, [&] (int start, int n)
                {
                    const auto s = (size_t) start;
                    ASSERT_TRUE (single->processFollowing (alone.data() + s, m.cutoffs.data() + s, m.resonances.data() + s, n, lowestCutoff));
                    ASSERT_TRUE (singleRight->processFollowing (aloneRight.data() + s, other.cutoffs.data() + s,
                                                                other.resonances.data() + s, n, lowestCutoff));
                    const float* cutoffs[] = { m.cutoffs.data() + s, other.cutoffs.data() + s };
                    const float* resonances[] = { m.resonances.data() + s, other.resonances.data() + s };
                    ASSERT_TRUE (a->processFollowingPair (*b, l.data() + s, r.data() + s, cutoffs, resonances, n, lowestCutoff));
                });

                // Each channel gets the same bits alone as side by side.
                const auto what = std::string (name) + " " + movement.name + (alike ? " alike" : "") + " at " + std::to_string (rate);
                EXPECT_EQ (l, alone) << what;
                EXPECT_EQ (r, aloneRight) << what;

                for (auto result : { differenceInDecibels (l, expectedLeft), differenceInDecibels (r, expectedRight) })
                {
                    EXPECT_LT (result, -90.0) << what;
                    worst = std::max (worst, result);
                }

                // The settings left behind are the last sample's, exactly.
                for (auto* kernel : { a.get(), b.get() })
                {
                    const auto& last = kernel == a.get() ? m : other;
                    auto settled = preparedKernel<Kernel> (rate);
                    settled->setCutoff (juce::jmax (last.cutoffs.back(), lowestCutoff), false);
                    settled->setResonance (last.resonances.back());
                    EXPECT_EQ (kernel->getCoefficients().G, settled->getCoefficients().G) << what;
                    EXPECT_EQ (kernel->getCoefficients().k, settled->getCoefficients().k) << what;
                }
            }
        }
    }

    std::cout << "[ bound    ] " << name << ": worst difference from the exact form " << worst << " dB" << std::endl;
}

TEST (FilterModulation, LaddersFollowingAMovingCutoffStayWithin90DecibelsOfTheExactForm)
{
    checkLadderAgainstExactForm<ShardexLowPassFilter> ("low-pass");
    checkLadderAgainstExactForm<ShardexHiPassFilter> ("high-pass");
}

// Cutoffs and resonances anywhere, changing every sample, on a loud input: the moving-cutoff
// paths stay finite and bounded.
TEST (FilterModulation, KernelsStayBoundedUnderFastFullRangeModulation)
{
    for (auto rate : { 22050.0, 48000.0, 192000.0 })
    {
        const auto numSamples = 48000;
        const auto input = makeNoise (numSamples, 4.0f, 3);
        juce::Random random (5);
        Modulation m { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };

        for (int i = 0; i < numSamples; ++i)
        {
            m.cutoffs[(size_t) i] = i % 97 == 0 ? std::nanf ("") : std::pow (10.0f, 6.0f * random.nextFloat()) - 1.0f;
            m.resonances[(size_t) i] = i % 89 == 0 ? std::nanf ("") : 1.2f * random.nextFloat() - 0.1f;
        }

        std::vector<std::unique_ptr<corvel::CorvelFilter>> kernels;
        kernels.push_back (preparedKernel<ShardexLowPassFilter> (rate));
        kernels.push_back (preparedKernel<ShardexHiPassFilter> (rate));
        kernels.push_back (preparedKernel<ShardexBandPassFilter> (rate));
        kernels.push_back (preparedKernel<ShardexCombFilter> (rate));

        for (auto& kernel : kernels)
        {
            auto out = input;
            inBlocks (numSamples, [&] (int start, int n)
            {
                ASSERT_TRUE (kernel->processFollowing (out.data() + start, m.cutoffs.data() + start,
                                                       m.resonances.data() + start, n, lowestCutoff));
            });

            for (auto y : out)
                ASSERT_TRUE (std::isfinite (y) && std::abs (y) < 1000.0f) << y << " at " << rate;
        }
    }
}

// The comb works its settings out for a run of samples at once and asks its delay line for a
// new delay only when the delay's whole samples change: the same bits as the exact form, also
// where a setter or a new rate comes in between runs.
TEST (FilterModulation, CombFollowingAMovingCutoffGivesTheExactFormBitForBit)
{
    for (auto rate : rates)
    {
        const auto numSamples = (int) rate;
        const auto input = sweptInput (numSamples, rate);

        for (auto& movement : movements())
        {
            const auto m = modulationOf (movement, numSamples, rate);
            auto exact = preparedKernel<ShardexCombFilter> (rate);
            auto following = preparedKernel<ShardexCombFilter> (rate);
            auto expected = input, output = input;
            int run = 0;

            inBlocks (numSamples, [&] (int start, int n)
            {
                // Now and then a setter between runs, or a new rate.
                if (++run % 5 == 0)
                    for (auto* kernel : { exact.get(), following.get() })
                        kernel->setCutoff (300.0f * (float) (run % 7 + 1), false);

                if (run == 40)
                    for (auto* kernel : { exact.get(), following.get() })
                        kernel->prepare (512, (float) rate * 0.5f);

                for (int i = start; i < start + n; ++i)
                {
                    exact->setCutoff (juce::jmax (m.cutoffs[(size_t) i], lowestCutoff), false);
                    exact->setResonance (m.resonances[(size_t) i]);
                    expected[(size_t) i] = exact->processSample (expected[(size_t) i]);
                }

                ASSERT_TRUE (following->processFollowing (output.data() + start, m.cutoffs.data() + start,
                                                          m.resonances.data() + start, n, lowestCutoff));
                EXPECT_EQ (following->getFeedback(), exact->getFeedback());
                EXPECT_EQ (following->getFractionalDelay(), exact->getFractionalDelay());
                EXPECT_EQ (following->getDelayLine().getTargetDelay (0), exact->getDelayLine().getTargetDelay (0));
            });

            EXPECT_EQ (0, std::memcmp (output.data(), expected.data(), output.size() * sizeof (float)))
                << movement.name << " at " << rate;
        }
    }
}

// Two combs side by side work their settings out once when both channels follow the same
// cutoffs and resonances at the same rate; each channel must still get, to the bit, what its
// own processFollowing gives it, settings left behind included. Channels that move apart, a
// setter on one channel or another rate on one are refused, and each then runs alone.
TEST (FilterModulation, CombPairGivesEachChannelWhatItsOwnFollowingGives)
{
    for (auto rate : rates)
    {
        const auto numSamples = (int) rate / 2;
        const auto left = sweptInput (numSamples, rate);
        const auto right = makeNoise (numSamples, 0.7f, 11);

        for (auto& movement : movements())
        {
            for (auto alike : { true, false })
            {
                const auto m = modulationOf (movement, numSamples, rate);
                Modulation other { m.cutoffs, m.resonances };

                if (! alike)  // apart for the second half
                    for (auto i = (size_t) numSamples / 2; i < (size_t) numSamples; ++i)
                        other.cutoffs[i] *= 1.001f;

                auto a = preparedKernel<ShardexCombFilter> (rate), b = preparedKernel<ShardexCombFilter> (rate);
                auto singleLeft = preparedKernel<ShardexCombFilter> (rate), singleRight = preparedKernel<ShardexCombFilter> (rate);
                auto l = left, r = right, aloneLeft = left, aloneRight = right;
                int run = 0, shared = 0, refused = 0;

                inBlocks (numSamples, [&] (int start, int n)
                {
                    ++run;

                    // Now and then a setter on the right channel alone, once its rate alone.
                    if (run % 6 == 0)
                        for (auto* kernel : { b.get(), singleRight.get() })
                            kernel->setCutoff (250.0f * (float) (run % 5 + 1), false);

                    if (run == 30 || run == 31)
                        for (auto* kernel : { b.get(), singleRight.get() })
                            kernel->prepare (512, (float) rate * (run == 30 ? 0.5f : 1.0f));

                    const auto s = (size_t) start;
                    ASSERT_TRUE (singleLeft->processFollowing (aloneLeft.data() + s, m.cutoffs.data() + s, m.resonances.data() + s, n, lowestCutoff));
                    ASSERT_TRUE (singleRight->processFollowing (aloneRight.data() + s, other.cutoffs.data() + s,
                                                                other.resonances.data() + s, n, lowestCutoff));

                    const float* cutoffs[] = { m.cutoffs.data() + s, other.cutoffs.data() + s };
                    const float* resonances[] = { m.resonances.data() + s, other.resonances.data() + s };

                    if (a->processFollowingPair (*b, l.data() + s, r.data() + s, cutoffs, resonances, n, lowestCutoff))
                    {
                        ++shared;
                    }
                    else
                    {
                        ++refused;
                        ASSERT_TRUE (a->processFollowing (l.data() + s, cutoffs[0], resonances[0], n, lowestCutoff));
                        ASSERT_TRUE (b->processFollowing (r.data() + s, cutoffs[1], resonances[1], n, lowestCutoff));
                    }

                    for (auto pair : { std::make_pair (a.get(), singleLeft.get()), std::make_pair (b.get(), singleRight.get()) })
                    {
                        ASSERT_EQ (pair.first->getFeedback(), pair.second->getFeedback()) << "run " << run;
                        ASSERT_EQ (pair.first->getIntegerDelay(), pair.second->getIntegerDelay()) << "run " << run;
                        ASSERT_EQ (pair.first->getFractionalDelay(), pair.second->getFractionalDelay()) << "run " << run;
                        ASSERT_EQ (pair.first->getDelayLine().getTargetDelay (0), pair.second->getDelayLine().getTargetDelay (0));
                    }

                    ASSERT_EQ (0, std::memcmp (l.data() + s, aloneLeft.data() + s, (size_t) n * sizeof (float))) << "run " << run;
                    ASSERT_EQ (0, std::memcmp (r.data() + s, aloneRight.data() + s, (size_t) n * sizeof (float))) << "run " << run;
                });

                const auto what = std::string (movement.name) + (alike ? " alike" : " apart") + " at " + std::to_string (rate);
                EXPECT_GT (shared, 10) << what;
                EXPECT_GE (refused, alike ? 1 : 10) << what << ": the other rate, or channels apart";

                // After the pair, the setters' next values are taken as by a comb that ran alone.
                for (auto* kernel : { a.get(), b.get(), singleLeft.get(), singleRight.get() })
                    kernel->setCutoff (777.0f, false);

                float x[2] = { 0.25f, 0.25f }, y[2] = { 0.25f, 0.25f };
                a->process (x, 1);
                b->process (x + 1, 1);
                singleLeft->process (y, 1);
                singleRight->process (y + 1, 1);
                EXPECT_EQ (0, std::memcmp (x, y, sizeof x)) << what;
                EXPECT_EQ (a->getIntegerDelay(), singleLeft->getIntegerDelay()) << what;
            }
        }
    }
}
