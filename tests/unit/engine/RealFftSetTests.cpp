// The wave-crusher's real transforms against a plain DFT in double precision.

#include "engine/RealFftSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
double decibelsBetween (const std::vector<double>& reference, const std::vector<double>& actual)
{
    double signal = 0.0, difference = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        signal += reference[i] * reference[i];
        difference += (actual[i] - reference[i]) * (actual[i] - reference[i]);
    }
    return 10.0 * std::log10 (difference / signal + 1.0e-300);
}
}

// Every size, each with its input complete, one short of it, odd and just over half (the rest
// zeros, as the waveset low-pass pads): forward gives the DFT's bins, and the inverse of a
// band-limited spectrum gives the band-limited samples, size times over; asked for the band
// only, forward gives the same bins and zeros above.
TEST (RealFftSet, TransformsMatchThePlainDftAtEverySizeAndInputLength)
{
    constexpr int largestOrder = 12;
    RealFftSet set;
    set.prepare (largestOrder);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    for (int order = RealFftSet::smallestOrder; order <= largestOrder; ++order)
    {
        const int size = 1 << order, half = size / 2;

        for (int length : { size, size - 1, half + 1, half + 3 })
        {
            if (length > size)
                continue;

            std::vector<float> samples ((size_t) size, 0.0f);
            for (int i = 0; i < length; ++i)
                samples[(size_t) i] = uniform (random);

            std::vector<float> re ((size_t) half + 1, 99.0f), im ((size_t) half + 1, 99.0f);
            set.forward (order, samples.data(), length, re.data(), im.data());

            // Keep bins up to a third of the band, as the low-pass does.
            const int cutoff = half / 3;
            std::vector<double> expectedBins, actualBins, expectedSamples ((size_t) length, 0.0);

            for (int k = 0; k <= half; ++k)
            {
                double sumRe = 0.0, sumIm = 0.0;
                for (int n = 0; n < size; ++n)
                {
                    const double angle = -2.0 * M_PI * k * n / size;
                    sumRe += samples[(size_t) n] * std::cos (angle);
                    sumIm += samples[(size_t) n] * std::sin (angle);
                }
                expectedBins.insert (expectedBins.end(), { sumRe, sumIm });
                actualBins.insert (actualBins.end(), { re[(size_t) k], im[(size_t) k] });

                if (k <= cutoff)
                    for (int n = 0; n < length; ++n)
                    {
                        const double angle = 2.0 * M_PI * k * n / size;
                        const double weight = k == 0 ? 1.0 : 2.0;
                        expectedSamples[(size_t) n] += weight * (sumRe * std::cos (angle) - sumIm * std::sin (angle));
                    }
            }

            EXPECT_LT (decibelsBetween (expectedBins, actualBins), -120.0) << "size " << size << ", length " << length;

            // Asked for the kept band only: the same bins to the bit, zeros above.
            std::vector<float> bandRe ((size_t) half + 1, 99.0f), bandIm ((size_t) half + 1, 99.0f);
            set.forward (order, samples.data(), length, bandRe.data(), bandIm.data(), cutoff);

            for (int k = 0; k <= half; ++k)
            {
                EXPECT_EQ (bandRe[(size_t) k], k <= cutoff ? re[(size_t) k] : 0.0f) << "size " << size << ", bin " << k;
                EXPECT_EQ (bandIm[(size_t) k], k <= cutoff ? im[(size_t) k] : 0.0f) << "size " << size << ", bin " << k;
            }

            std::fill (re.begin() + cutoff + 1, re.end(), 0.0f);
            std::fill (im.begin() + cutoff + 1, im.end(), 0.0f);
            std::vector<float> out ((size_t) length + 1, 42.0f);
            set.inverse (order, re.data(), im.data(), out.data(), length, 0.5f);

            std::vector<double> actualSamples (out.begin(), out.begin() + length);
            for (auto& e : expectedSamples)
                e *= 0.5;

            EXPECT_LT (decibelsBetween (expectedSamples, actualSamples), -120.0) << "size " << size << ", length " << length;
            EXPECT_EQ (out[(size_t) length], 42.0f) << "wrote past the samples asked for, size " << size;
        }
    }
}

// An order that was not prepared does nothing.
TEST (RealFftSet, OrdersOutsideThePreparedRangeLeaveTheirOutputAlone)
{
    RealFftSet set;
    set.prepare (5);
    std::vector<float> samples (64, 1.0f), re (33, 7.0f), im (33, 7.0f);

    for (int order : { 1, 6 })
    {
        set.forward (order, samples.data(), 64, re.data(), im.data());
        set.inverse (order, re.data(), im.data(), samples.data(), 64);
    }

    EXPECT_EQ (re[0], 7.0f);
    EXPECT_EQ (samples[0], 1.0f);
}
