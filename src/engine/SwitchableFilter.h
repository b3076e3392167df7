#pragma once

#include "engine/CorvelFilter.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace corvel
{
/**
    One channel of a filter stage: owns one kernel per filter type and runs the selected one.

    A type change crossfades linearly from the old kernel's output to the new one's over 256
    samples. Switching off fades from the filtered to the unfiltered signal over 256 samples,
    one fixed step of 1/256 per sample whatever the block size, and then stops filtering
    (bypassed: samples are left untouched and the kernels keep their state); switching on
    fades back from the gain reached.

    The owner changes the type and the enable state between blocks (setType, setEnabled).
    Everything but prepare runs on the audio thread and never allocates: a block longer than
    the work buffers is processed in pieces.
*/
class SwitchableFilter : public CorvelFilter
{
public:
    SwitchableFilter();
    ~SwitchableFilter() override;

    /** Takes ownership; the index of a kernel is its type. Before prepare only. */
    void addKernel (std::unique_ptr<CorvelFilter> kernel);

    void prepare (int maximumBlockSize, float sampleRate) override;
    void reset() override;
    void process (float* samples, int numSamples) noexcept override;
    float processSample (float sample) noexcept override;

    /** Filters two channels' blocks: in one pass where both run the same kind of kernel
        steadily (no fade, no ramp, not bypassed) and the kernel can, else one after the other.
        The result is the same either way. */
    static void processPair (SwitchableFilter& first, SwitchableFilter& second,
                             float* firstSamples, float* secondSamples, int numSamples) noexcept;

    /** The current kernel's processFollowing while it runs steadily (no fade, no ramp, not
        bypassed), which then gives the same as its per-sample setters and processSample.
        False when it cannot: then nothing was processed. */
    bool processFollowing (float* samples, const float* cutoffs, const float* resonances, int numSamples,
                           float lowestCutoff) noexcept override
    {
        return isSteady() && currentKernel->processFollowing (samples, cutoffs, resonances, numSamples, lowestCutoff);
    }

    /** processFollowing of both channels' filters in one loop where both run the same kind
        of kernel steadily and the kernel can; the same result as one after the other. False
        when it cannot: then nothing was processed. cutoffs and resonances hold one array per
        channel. */
    static bool processBothFollowing (SwitchableFilter& first, SwitchableFilter& second, float* firstSamples,
                                      float* secondSamples, const float* const* cutoffs, const float* const* resonances,
                                      int numSamples, float lowestCutoff) noexcept
    {
        return first.isSteady() && second.isSteady()
            && first.currentKernel->processFollowingPair (*second.currentKernel, firstSamples, secondSamples, cutoffs,
                                                          resonances, numSamples, lowestCutoff);
    }

    /** Starts a crossfade to another kernel, which is reset first; the same type again does
        nothing. Out-of-range types are ignored. */
    void setType (int newType) noexcept
    {
        // Inline: the owner sets both every block, and they rarely change.
        if (newType != currentType)
            changeType (newType);
    }

    /** Starts an enable ramp towards 1 (on) or 0 (off) when the state changes. */
    void setEnabled (bool shouldBeEnabled) noexcept
    {
        if (shouldBeEnabled != enabled)
            changeEnabled (shouldBeEnabled);
    }

    int getType() const noexcept { return currentType; }
    int getNumKernels() const noexcept { return (int) kernels.size(); }
    CorvelFilter* getKernel (int type) const noexcept;
    bool isEnabled() const noexcept { return enabled; }
    bool isBypassed() const noexcept { return bypassed; }
    bool isRampRunning() const noexcept { return rampRunning; }
    bool isFadeRunning() const noexcept { return fadeRunning; }
    float getEnableGain() const noexcept { return enableGain; }
    int getCapacity() const noexcept { return capacity; }

    static constexpr int rampLength = 256;
    static constexpr int fadeLength = 256;

private:
    bool isSteady() const noexcept
    {
        return currentKernel != nullptr && ! bypassed && ! fadeRunning && ! rampRunning;
    }

    void changeType (int newType) noexcept;
    void changeEnabled (bool shouldBeEnabled) noexcept;
    void processPiece (float* samples, int numSamples) noexcept;
    void applyEnableRamp (float* samples, int numSamples) noexcept;
    float nextEnableGain() noexcept;
    void allocateBuffers (int newCapacity);

    int capacity = 512;
    std::vector<float> previousOutput, dry;
    std::vector<std::unique_ptr<CorvelFilter>> kernels;
    CorvelFilter* currentKernel = nullptr;

    float enableGain = 1.0f;
    bool enabled = true;
    bool rampRunning = true;
    int rampCounter = 0;

    int currentType = 0;
    int previousType = 0;
    bool fadeRunning = false;
    int fadeCounter = 0;
    bool bypassed = false;
    float fadeStep = 1.0f / (float) fadeLength;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchableFilter)
};
}
