#include "engine/HarmonicOscillator.h"

#include <cmath>

namespace
{
constexpr int defaultScratchSize = 512;

/** Brings a phase into [0, tableSize) by whole periods, however far it went. A phase that is
    not finite restarts at 0, so the table is never read outside its entries. */
inline double wrapPhase (double phase) noexcept
{
    constexpr auto period = (double) HarmonicOscillator::tableSize;

    if (phase >= 0.0 && phase < period)
        return phase;

    phase -= period * std::floor (phase / period);

    // Rounding can land exactly on the period (a tiny negative phase plus one period).
    return (phase >= 0.0 && phase < period) ? phase : 0.0;
}
}

HarmonicOscillator::HarmonicOscillator (Table tableKind)
{
    const auto offset = tableKind == Table::cosine ? 0.25f : 0.0f;

    for (int i = 0; i < tableSize; ++i)
        table[(size_t) i] = std::sin (((float) i * 0.00048828125f + offset) * 6.2831855f);

    // Guard point: interpolation at the last entry reads the first one again without wrapping.
    table[tableSize] = table[0];

    updateRatios();
    scratch.setSize (1, defaultScratchSize);
}

void HarmonicOscillator::prepareScratch (int maximumBlockSize)
{
    if (maximumBlockSize > scratch.getNumSamples())
        scratch.setSize (1, maximumBlockSize, false, false, true);
}

float HarmonicOscillator::partialRatio (int partial, float h) noexcept
{
    if (partial == 0)
        return 1.0f;

    const auto k = (float) partial;

    if (h >= 0.0f)
        return (k * h + 1.0f) * (k + 1.0f);

    return std::pow (k + 1.0f, h * 0.95f + 1.0f);
}

float HarmonicOscillator::partialFrequency (int partial, float fundamental, float h) noexcept
{
    return partialRatio (partial, h) * fundamental;
}

void HarmonicOscillator::updateRatios() noexcept
{
    for (size_t k = 0; k < (size_t) numPartials; ++k)
        ratios[k] = partialRatio ((int) k, inharmonicity);
}

double HarmonicOscillator::incrementFor (float ratio) const noexcept
{
    // Without a usable rate the oscillator stands still rather than running at infinity.
    return sampleRate > 0.0f ? (double) (ratio * frequency * (float) tableSize / sampleRate) : 0.0;
}

void HarmonicOscillator::updateIncrements() noexcept
{
    for (size_t k = 0; k < (size_t) numPartials; ++k)
        increments[k] = incrementFor (ratios[k]);
}

void HarmonicOscillator::updateRatiosAndIncrements() noexcept
{
    // One pass, each increment from the ratio just worked out: reading the four fresh ratios
    // back as one vector would stall on their four separate stores.
    for (size_t k = 0; k < (size_t) numPartials; ++k)
    {
        ratios[k] = partialRatio ((int) k, inharmonicity);
        increments[k] = incrementFor (ratios[k]);
    }
}

void HarmonicOscillator::setFrequency (float newFrequency) noexcept
{
    if (newFrequency == frequency)
        return;

    frequency = newFrequency;

    if (sampleRate > 0.0f)
        updateIncrements();
}

void HarmonicOscillator::setInharmonicity (float newInharmonicity) noexcept
{
    if (newInharmonicity == inharmonicity)
        return;

    inharmonicity = newInharmonicity;

    if (sampleRate > 0.0f)
        updateRatiosAndIncrements();
    else
        updateRatios();
}

void HarmonicOscillator::setFrequencyAndInharmonicity (float newFrequency, float newInharmonicity) noexcept
{
    if (newFrequency == frequency && newInharmonicity == inharmonicity)
        return;

    // A value equal to the stored one (0 and -0 alike) gives the same ratios.
    const auto inharmonicityMoved = newInharmonicity != inharmonicity;
    frequency = newFrequency;
    inharmonicity = newInharmonicity;

    if (sampleRate > 0.0f)
    {
        if (inharmonicityMoved)
            updateRatiosAndIncrements();
        else
            updateIncrements();
    }
    else if (inharmonicityMoved)
    {
        updateRatios();
    }
}

void HarmonicOscillator::setGain (int partial, float gain) noexcept
{
    if (partial < 0 || partial >= numPartials || gain == gains[(size_t) partial])
        return;

    gains[(size_t) partial] = gain;
    normalisation = 1.0f / juce::jmax (gains[0] + gains[1] + gains[2] + gains[3], 1.0f);
}

void HarmonicOscillator::setGains (const std::array<float, numPartials>& newGains) noexcept
{
    // Only the partials that moved are written, as setGain would.
    auto moved = false;

    for (size_t k = 0; k < (size_t) numPartials; ++k)
    {
        if (newGains[k] != gains[k])
        {
            gains[k] = newGains[k];
            moved = true;
        }
    }

    if (moved)
        normalisation = 1.0f / juce::jmax (gains[0] + gains[1] + gains[2] + gains[3], 1.0f);
}

void HarmonicOscillator::setSampleRate (float newSampleRate) noexcept
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    updateIncrements();
}

float HarmonicOscillator::readTable (double phase) const noexcept
{
    const auto i = (int) phase;
    const auto r = (float) (phase - (double) i);
    const auto a = table[(size_t) i];
    return a + (table[(size_t) i + 1] - a) * r;
}

void HarmonicOscillator::renderBlock (float* out, int numSamples) noexcept
{
    renderBlock (out, nullptr, nullptr, numSamples);
}

void HarmonicOscillator::renderBlock (float* out, HarmonicOscillator* partner, float* partnerOut, int numSamples) noexcept
{
    const auto pieceSize = scratch.getNumSamples();

    // The partner renders its own pieces of the same size, so they fit its scratch too; if
    // they did not, it renders on its own.
    if (partner != nullptr && partner->scratch.getNumSamples() < pieceSize)
    {
        jassertfalse;
        renderBlock (out, numSamples);
        partner->renderBlock (partnerOut, numSamples);
        return;
    }

    for (int done = 0; done < numSamples; done += pieceSize)
        renderPiece (out + done, partner, partner != nullptr ? partnerOut + done : nullptr,
                     juce::jmin (pieceSize, numSamples - done));

    if (partner != nullptr)
        partner->followState (*this);
}

void HarmonicOscillator::renderPiece (float* out, HarmonicOscillator* partner, float* partnerOut, int numSamples) noexcept
{
    auto* s = scratch.getWritePointer (0);
    auto* partnerScratch = partner != nullptr ? partner->scratch.getWritePointer (0) : nullptr;

    // Scale and sum one partial's table readings into out, as the partials come.
    auto accumulate = [numSamples] (float* dest, const float* readings, float m, bool first)
    {
        if (first)
            juce::FloatVectorOperations::multiply (dest, readings, m, numSamples);
        else
            juce::FloatVectorOperations::addWithMultiply (dest, readings, m, numSamples);
    };

    for (int k = 0; k < numPartials; ++k)
    {
        auto& phase = phases[(size_t) k];
        const auto increment = increments[(size_t) k];
        const auto gain = gains[(size_t) k];

        if (gain == 0.0f)
        {
            // A silent partial keeps its place in time at the cost of one multiplication.
            phase = wrapPhase (phase + increment * (double) numSamples);

            if (k == 0)
            {
                juce::FloatVectorOperations::clear (out, numSamples);

                if (partner != nullptr)
                    juce::FloatVectorOperations::clear (partnerOut, numSamples);
            }

            continue;
        }

        const auto m = gain * normalisation;

        if (partner != nullptr)
        {
            for (int j = 0; j < numSamples; ++j)
            {
                phase = wrapPhase (phase + increment);
                s[j] = readTable (phase);
                partnerScratch[j] = partner->readTable (phase);
            }

            accumulate (partnerOut, partnerScratch, m, k == 0);
        }
        else
        {
            for (int j = 0; j < numSamples; ++j)
            {
                phase = wrapPhase (phase + increment);
                s[j] = readTable (phase);
            }
        }

        accumulate (out, s, m, k == 0);
    }
}

float HarmonicOscillator::renderSample() noexcept
{
    auto sum = 0.0f;

    for (int k = 0; k < numPartials; ++k)
    {
        auto& phase = phases[(size_t) k];
        phase = wrapPhase (phase + increments[(size_t) k]);

        if (gains[(size_t) k] != 0.0f)
            sum += gains[(size_t) k] * readTable (phase);
    }

    return sum * normalisation;
}

void HarmonicOscillator::followState (const HarmonicOscillator& leader) noexcept
{
    phases = leader.phases;
    gains = leader.gains;
    increments = leader.increments;
    ratios = leader.ratios;
    inharmonicity = leader.inharmonicity;
    frequency = leader.frequency;
    sampleRate = leader.sampleRate;
    normalisation = leader.normalisation;
}

void HarmonicOscillator::renderWithMovingSettings (const MovingSettings& settings, float* out, HarmonicOscillator* partner,
                                                   float* partnerOut, int numSamples) noexcept
{
    static_assert (numPartials == 4, "the sums below add four partials");

    // In three passes over runs of samples, each a tight loop: the settings of every sample,
    // as the setters take them; each partial's phases and table readings; the sums. The sums
    // add the partials in the order renderSample does; a silent partial adds a zero there,
    // which leaves every sum as skipping it would.
    constexpr int run = 64;
    std::array<std::array<double, run>, numPartials> runIncrements;
    std::array<std::array<float, run>, numPartials> runGains, readings, partnerReadings;
    std::array<float, run> runNormalisations;

    for (int start = 0; start < numSamples; start += run)
    {
        const auto n = juce::jmin (run, numSamples - start);

        for (int j = 0; j < n; ++j)
        {
            const auto i = start + j;
            auto newGains = gains;

            for (size_t k = 0; k < (size_t) numPartials; ++k)
                if (settings.gains[k] != nullptr)
                    newGains[k] = settings.gains[k][i];

            setGains (newGains);

            // A held value equals the stored one, which the setter takes as no change.
            setFrequencyAndInharmonicity (settings.frequencies != nullptr ? settings.frequencies[i] : frequency,
                                          settings.inharmonicities != nullptr ? settings.inharmonicities[i] : inharmonicity);

            for (size_t k = 0; k < (size_t) numPartials; ++k)
            {
                runIncrements[k][(size_t) j] = increments[k];
                runGains[k][(size_t) j] = gains[k];
            }

            runNormalisations[(size_t) j] = normalisation;
        }

        for (size_t k = 0; k < (size_t) numPartials; ++k)
        {
            auto phase = phases[k];

            for (int j = 0; j < n; ++j)
            {
                phase = wrapPhase (phase + runIncrements[k][(size_t) j]);
                readings[k][(size_t) j] = readTable (phase);

                if (partner != nullptr)
                    partnerReadings[k][(size_t) j] = partner->readTable (phase);
            }

            phases[k] = phase;
        }

        auto sumPartials = [&runGains, &runNormalisations, n] (const std::array<std::array<float, run>, numPartials>& r, float* dest)
        {
            for (size_t j = 0; j < (size_t) n; ++j)
            {
                auto sum = 0.0f;
                sum += runGains[0][j] * r[0][j];
                sum += runGains[1][j] * r[1][j];
                sum += runGains[2][j] * r[2][j];
                sum += runGains[3][j] * r[3][j];
                dest[j] = sum * runNormalisations[j];
            }
        };

        sumPartials (readings, out + start);

        if (partner != nullptr)
            sumPartials (partnerReadings, partnerOut + start);
    }

    if (partner != nullptr)
        partner->followState (*this);
}
