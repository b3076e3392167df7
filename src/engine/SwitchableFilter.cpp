/*
 * Runs one of several owned filter kernels, chosen by index, and smooths every switch between
 * them. A type change crossfades the old kernel's output into the new one's. An enable change
 * ramps between the filtered output and the dry input. process hands pieces to processPiece, and
 * processSample applies the same fade and ramp one sample at a time. prepare must follow the last
 * addKernel, since it binds currentKernel and sizes the work buffers; changeType and changeEnabled
 * only set state that the next block or sample acts on.
 */
#include "engine/SwitchableFilter.h"

namespace corvel
{
SwitchableFilter::SwitchableFilter()
{
    // Gives the buffers the default capacity before prepare; prepare only ever grows them.
    allocateBuffers (capacity);
}

SwitchableFilter::~SwitchableFilter()
{
    // Last kernel first.
    while (! kernels.empty())
        kernels.pop_back();
}

void SwitchableFilter::addKernel (std::unique_ptr<CorvelFilter> kernel)
{
    jassert (kernel != nullptr);

    if (kernel != nullptr)
        kernels.push_back (std::move (kernel));
}

CorvelFilter* SwitchableFilter::getKernel (int type) const noexcept
{
    // Any index outside the kernel list, negative ones included, gives nullptr; changeType and
    // prepare rely on this to reject bad types.
    return juce::isPositiveAndBelow (type, (int) kernels.size()) ? kernels[(size_t) type].get() : nullptr;
}

void SwitchableFilter::allocateBuffers (int newCapacity)
{
    capacity = newCapacity;
    previousOutput.assign ((size_t) capacity, 0.0f);
    dry.assign ((size_t) capacity, 0.0f);
}

void SwitchableFilter::prepare (int maximumBlockSize, float sampleRate)
{
    currentKernel = getKernel (currentType);

    for (auto& kernel : kernels)
        kernel->prepare (maximumBlockSize, sampleRate);

    // Grows only when too small, to twice the block size (capacity 512 and a block of 1024 give
    // 2048), so a repeated prepare keeps the buffers.
    if (capacity < maximumBlockSize)
        allocateBuffers (2 * maximumBlockSize);

    reset();
}

void SwitchableFilter::reset()
{
    for (auto& kernel : kernels)
        kernel->reset();
}

void SwitchableFilter::changeType (int newType) noexcept
{
    if (getKernel (newType) == nullptr)
        return;

    // A change during a running fade restarts the weight at 0, with the kernel that was being
    // faded in as the old one.
    previousType = currentType;
    currentType = newType;
    fadeCounter = 0;
    fadeRunning = true;
    currentKernel = kernels[(size_t) newType].get();
    currentKernel->reset();
}

void SwitchableFilter::changeEnabled (bool shouldBeEnabled) noexcept
{
    // Switching on clears bypass at once so process runs the ramp up; switching off sets bypass
    // only when the ramp ends, in nextEnableGain.
    if (shouldBeEnabled)
        bypassed = false;

    enabled = shouldBeEnabled;
    rampCounter = 0;
    rampRunning = true;
}

float SwitchableFilter::nextEnableGain() noexcept
{
    // Returns the gain from before the step: switching off from 1 gives 1, 255/256 and so on, down
    // to 1/256 on the 256th sample, and then gain 0 and bypass.
    const auto gain = enableGain;

    if (! rampRunning)
        return gain;

    // A fixed step from wherever the ramp started, held at the target once reached, so the
    // ramp lands exactly on it after rampLength samples whatever the block size.
    const auto target = enabled ? 1.0f : 0.0f;
    constexpr auto step = 1.0f / (float) rampLength;
    enableGain = target > gain ? juce::jmin (target, gain + step) : juce::jmax (target, gain - step);

    // Ends on the sample count, not the distance: switching on from 0.5 reaches 1 after 128 steps
    // but the ramp runs all 256.
    if (++rampCounter >= rampLength)
    {
        enableGain = target;
        rampCounter = 0;
        rampRunning = false;
        bypassed = ! enabled;
    }

    return gain;
}

void SwitchableFilter::applyEnableRamp (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = nextEnableGain();
        samples[i] = (1.0f - g) * dry[(size_t) i] + g * samples[i];
    }
}

void SwitchableFilter::processPiece (float* samples, int n) noexcept
{
    // Read before processing because applyEnableRamp may end the ramp inside this piece.
    const auto ramping = rampRunning;

    if (ramping)
        std::copy (samples, samples + n, dry.begin());

    if (fadeRunning)
    {
        auto* old = previousOutput.data();
        // The old kernel gets its own copy of the same input, since the new one overwrites
        // samples.
        std::copy (samples, samples + n, old);
        kernels[(size_t) previousType]->process (old, n);
        currentKernel->process (samples, n);

        for (int i = 0; i < n; ++i)
        {
            // The weight follows the position in the whole fade and is capped at 1: with
            // fadeCounter 240 and n 32, it reaches 1 from i = 16 on.
            const auto w = (float) juce::jmin (fadeCounter + i, fadeLength) * fadeStep;
            samples[i] = old[i] * (1.0f - w) + samples[i] * w;
        }

        fadeCounter += n;

        if (fadeCounter >= fadeLength)
        {
            fadeCounter = 0;
            fadeRunning = false;
        }
    }
    else
    {
        currentKernel->process (samples, n);
    }

    if (ramping)
        applyEnableRamp (samples, n);
}

void SwitchableFilter::process (float* samples, int numSamples) noexcept
{
    if (kernels.empty() || currentKernel == nullptr)
        return;

    // Longer than the work buffers (the host broke its promised block size): in pieces
    // rather than allocating here.
    for (int done = 0; done < numSamples && ! bypassed;)
    {
        auto n = juce::jmin (capacity, numSamples - done);

        // Switching off, the kernel stops with the ramp's last sample, as processSample stops
        // it: the state it keeps for switching on again does not depend on the block size.
        if (rampRunning && ! enabled)
            n = juce::jmin (n, rampLength - rampCounter);

        // If a switching-off ramp has 56 samples left, the first piece is 56 long and bypass then
        // stops the loop, leaving the rest untouched.
        processPiece (samples + done, n);
        done += n;
    }
}

void SwitchableFilter::processPair (SwitchableFilter& first, SwitchableFilter& second,
                                    float* firstSamples, float* secondSamples, int numSamples) noexcept
{
    // Falls back to separate processing whenever processPairWith declines.
    if (first.isSteady() && second.isSteady()
        && first.currentKernel->processPairWith (*second.currentKernel, firstSamples, secondSamples, numSamples))
        return;

    first.process (firstSamples, numSamples);
    second.process (secondSamples, numSamples);
}

float SwitchableFilter::processSample (float x) noexcept
{
    if (kernels.empty() || currentKernel == nullptr || bypassed)
        return x;

    float out;

    if (fadeRunning)
    {
        const auto w = (float) fadeCounter * fadeStep;
        const auto a = kernels[(size_t) previousType]->processSample (x);
        const auto b = currentKernel->processSample (x);
        out = a * (1.0f - w) + b * w;

        if (++fadeCounter >= fadeLength)
        {
            fadeCounter = 0;
            fadeRunning = false;
        }
    }
    else
    {
        out = currentKernel->processSample (x);
    }

    if (rampRunning)
    {
        const auto g = nextEnableGain();
        out = (1.0f - g) * x + g * out;
    }

    return out;
}
}
