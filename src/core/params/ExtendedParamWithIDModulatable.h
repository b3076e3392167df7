#pragma once

#include "core/params/ExtendedParamWithID.h"
#include "core/params/ModulationDestination.h"

namespace qz
{
/**
    A modulatable parameter as the modules read it: once per block, two channels of the
    smoothed base value plus that block's modulation, clipped to the parameter's range.

    The readers write into caller-owned channel arrays (channel 0 left, 1 right) that hold at
    least startSample + numSamples values, and return true when every value written is the
    same, so the modules can take their per-block shortcuts. They never allocate or lock.
*/
class ExtendedParamWithIDModulatable : public ExtendedParamWithID,
                                       public ModulationDestination
{
public:
    ExtendedParamWithIDModulatable (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter* parameter,
                                    const juce::String& displayName);
    ~ExtendedParamWithIDModulatable() override = default;

    // Both sides carry the same ID.
    using ExtendedParamWithID::paramID;

    /** Values in the parameter's own units (hertz, decibels...). Modulation is linear over the
        whole range in real units, also for skewed ranges. */
    forcedinline bool getRealValuesBlock (float* const* channels, int startSample, int numSamples, bool clip) noexcept
    {
        return readRealValues (channels, startSample, numSamples, clip, true);
    }

    /** Values from 0 to 1. */
    forcedinline bool getNormalisedValuesBlock (float* const* channels, int startSample, int numSamples, bool clip) noexcept
    {
        return readNormalisedValues (channels, startSample, numSamples, clip, true);
    }

    /** The same for readers that take a single value from a block found constant: a settled,
        unmodulated block writes its value at startSample only (in both channels), the usual
        case made cheaper. Any other block is written whole. */
    forcedinline bool getRealValuesOrOne (float* const* channels, int startSample, int numSamples, bool clip) noexcept
    {
        return readRealValues (channels, startSample, numSamples, clip, false);
    }

    forcedinline bool getNormalisedValuesOrOne (float* const* channels, int startSample, int numSamples, bool clip) noexcept
    {
        return readNormalisedValues (channels, startSample, numSamples, clip, false);
    }

    /** Whether a read of this range adds modulation (and so clips, when asked to): then its
        values are already within the range, as juce::FloatVectorOperations::clip would leave
        them, which groups and clips them the same way. */
    bool addsModulationFor (int startSample, int numSamples) const noexcept
    {
        return numSamples > 0 && hasModulationFor (startSample, numSamples);
    }

private:
    // The settled, unmodulated block (most reads of most blocks) inline: at short blocks the
    // call and its set-up cost more than the read. Everything else is read out of line. Forced,
    // as the compiler's growth limits otherwise leave some callers a call, depending on what
    // else their unit holds.
    forcedinline bool readRealValues (float* const* channels, int startSample, int numSamples, bool clip, bool fillSettled) noexcept
    {
        if (numSamples <= 0)
            return true;

        const auto settled = updateSmoother();

        if (! settled)
            return readMovingRealValues (channels, startSample, numSamples, clip);

        if (! modulationBuffer.hasBeenCleared())
            return readSettledModulatedRealValues (channels, startSample, numSamples, clip, fillSettled);

        const auto value = realTarget.get (smoother.target, [this] (float v) { return range.convertFrom0to1 (v); });
        writeSettled (channels, startSample, numSamples, clip ? juce::jlimit (range.start, range.end, value) : value, fillSettled);
        return true;
    }

    forcedinline bool readNormalisedValues (float* const* channels, int startSample, int numSamples, bool clip, bool fillSettled) noexcept
    {
        if (numSamples <= 0)
            return true;

        const auto settled = updateSmoother();

        if (! settled)
            return readMovingNormalisedValues (channels, startSample, numSamples, clip);

        if (! modulationBuffer.hasBeenCleared())
            return readSettledModulatedNormalisedValues (channels, startSample, numSamples, clip, fillSettled);

        writeSettled (channels, startSample, numSamples, smoother.target, fillSettled);
        return true;
    }

    static void writeSettled (float* const* channels, int startSample, int numSamples, float value, bool fillSettled) noexcept
    {
        if (fillSettled)
        {
            fillBoth (channels[0] + startSample, channels[1] + startSample, value, numSamples);
            return;
        }

        channels[0][startSample] = value;
        channels[1][startSample] = value;
    }

    static void fillBoth (float* left, float* right, float value, int numSamples) noexcept;
    /** A settled smoother whose buffer a connection wrote (it may not fit this block). */
    bool readSettledModulatedRealValues (float* const* channels, int startSample, int numSamples, bool clip,
                                         bool fillSettled) noexcept;
    bool readSettledModulatedNormalisedValues (float* const* channels, int startSample, int numSamples, bool clip,
                                               bool fillSettled) noexcept;
    /** A smoother on its way: a block of values, modulated or not. */
    bool readMovingRealValues (float* const* channels, int startSample, int numSamples, bool clip) noexcept;
    bool readMovingNormalisedValues (float* const* channels, int startSample, int numSamples, bool clip) noexcept;
    bool hasModulationFor (int startSample, int numSamples) const noexcept;

    ConversionCache realTarget;  // the settled target in real units

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtendedParamWithIDModulatable)
};
}
