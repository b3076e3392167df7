#include "modulation/SourceOutputFilter.h"

#include <algorithm>

namespace qz
{
void SourceOutputFilter::setSampleRate (float sampleRate)
{
    // The cut-off must stay below Nyquist: at absurdly low rates the filter would turn unstable.
    const auto rate = juce::jmax (1.0f, sampleRate);

    if (rate == preparedRate)
        return;

    const auto cutOff = juce::jmin (1000.0f, rate * 0.45f);
    const auto coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (rate, cutOff);
    const auto* raw = coefficients->getRawCoefficients();  // b0, b1, a1, normalised by a0
    b0 = raw[0];
    b1 = raw[1];
    a1 = raw[2];
    preparedRate = rate;
}

void SourceOutputFilter::finishBlock (float* samples, int numSamples) noexcept
{
    juce::dsp::util::snapToZero (state);
    juce::FloatVectorOperations::clip (samples, samples, -1.0f, 1.0f, numSamples);
}

void SourceOutputFilter::process (float* samples, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    if (hasRate())
        for (int i = 0; i < numSamples; ++i)
            samples[i] = step (samples[i]);

    finishBlock (samples, numSamples);
}

void SourceOutputFilter::processPair (SourceOutputFilter& first, float* firstSamples,
                                      SourceOutputFilter& second, float* secondSamples, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    if (! (first.hasRate() && second.hasRate()))
    {
        first.process (firstSamples, numSamples);
        second.process (secondSamples, numSamples);
        return;
    }

    // Local copies: the samples written could otherwise alias the states.
    auto a = first, b = second;

    for (int i = 0; i < numSamples; ++i)
    {
        firstSamples[i] = a.step (firstSamples[i]);
        secondSamples[i] = b.step (secondSamples[i]);
    }

    first.state = a.state;
    second.state = b.state;
    first.finishBlock (firstSamples, numSamples);
    second.finishBlock (secondSamples, numSamples);
}

template <int N>
void SourceOutputFilter::processSideBySide (Job* jobs, int numSamples) noexcept
{
    float b0s[N], b1s[N], a1s[N], states[N];
    float* samples[N];

    for (int j = 0; j < N; ++j)
    {
        const auto& filter = *jobs[j].filter;
        b0s[j] = filter.b0;
        b1s[j] = filter.b1;
        a1s[j] = filter.a1;
        states[j] = filter.state;
        samples[j] = jobs[j].samples;
    }

    // The operations of step, in its order; the clip of finishBlock is folded in, as it only
    // reads each output.
    for (int i = 0; i < numSamples; ++i)
    {
        for (int j = 0; j < N; ++j)
        {
            const auto input = samples[j][i];
            const auto output = input * b0s[j] + states[j];
            states[j] = (input * b1s[j]) - (output * a1s[j]);
            samples[j][i] = std::min (std::max (output, -1.0f), 1.0f);  // jlimit's result, without a branch
        }
    }

    for (int j = 0; j < N; ++j)
    {
        jobs[j].filter->state = states[j];
        juce::dsp::util::snapToZero (jobs[j].filter->state);
    }
}

void SourceOutputFilter::processMany (Job* jobs, int numJobs, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    // Up to six recursions per loop, in groups as even as they come: a lone one would wait on
    // its own last sample again.
    constexpr int widest = 6;

    while (numJobs > 0)
    {
        const auto groupsLeft = (numJobs + widest - 1) / widest;
        const auto group = (numJobs + groupsLeft - 1) / groupsLeft;

        switch (group)
        {
            case 6: processSideBySide<6> (jobs, numSamples); break;
            case 5: processSideBySide<5> (jobs, numSamples); break;
            case 4: processSideBySide<4> (jobs, numSamples); break;
            case 3: processSideBySide<3> (jobs, numSamples); break;
            case 2: processSideBySide<2> (jobs, numSamples); break;
            default: processSideBySide<1> (jobs, numSamples); break;
        }

        jobs += group;
        numJobs -= group;
    }
}
}
