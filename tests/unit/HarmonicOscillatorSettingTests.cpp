#include "engine/HarmonicOscillator.h"

#include <gtest/gtest.h>

#include <cmath>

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
