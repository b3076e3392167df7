#pragma once

#include "core/params/ExtendedParamWithID.h"
#include "core/params/ModulationDestination.h"

#include <cstdint>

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

    /** When a block's normalised values would all be the settled target, unmodulated: true,
        with that value. Otherwise false, the smoother aimed as a read aims it. */
    forcedinline bool readSettledNormalisedValue (float& value) noexcept
    {
        if (! (keptSettlingHolds (ReadKind::normalised) || settleAndKeep (ReadKind::normalised))
            || ! modulationBuffer.hasBeenCleared())
            return false;

        value = kept.value;
        return true;
    }

    /** Whether a read may take the settled value the last one of its kind found while nothing
        it came from moved (see KeptValues); on by default. Off, every read goes the general
        way: for tests that hold the two to the same values. */
    void setKeptReadsAllowed (bool allowed) noexcept
    {
        keptReadsAllowed = allowed;
        keptSettling = (std::uint8_t) ReadKind::none;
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

        const auto kind = clip ? ReadKind::realClipped : ReadKind::real;

        if (! keptSettlingHolds (kind) && ! settleAndKeep (kind))
            return readMovingRealValues (channels, startSample, numSamples, clip);

        if (! modulationBuffer.hasBeenCleared())
            return readSettledModulatedRealValues (channels, startSample, numSamples, clip, fillSettled, kept.base);

        writeSettled (channels, startSample, numSamples, kept.value, fillSettled);
        return true;
    }

    forcedinline bool readNormalisedValues (float* const* channels, int startSample, int numSamples, bool clip, bool fillSettled) noexcept
    {
        if (numSamples <= 0)
            return true;

        // Settled and unmodulated, the block is the target whether clipped or not.
        if (! keptSettlingHolds (ReadKind::normalised) && ! settleAndKeep (ReadKind::normalised))
            return readMovingNormalisedValues (channels, startSample, numSamples, clip);

        if (! modulationBuffer.hasBeenCleared())
            return readSettledModulatedNormalisedValues (channels, startSample, numSamples, clip, fillSettled);

        writeSettled (channels, startSample, numSamples, kept.value, fillSettled);
        return true;
    }

    enum class ReadKind : std::uint8_t { none, real, realClipped, normalised };

    /** What the last read of a kind found settled, with the parameter's plain value it came
        from. While the kind is kept (keptSettling: no target has moved since, so the smoother is
        still at rest there) and the plain value keeps its bits, updateSmoother would change
        nothing and the conversion and the clip would give the same values again, so the next
        read of that kind takes them without the smoother's update. */
    struct KeptValues
    {
        std::uint32_t plainBits = 0;
        float base = 0.0f;   // the settled target in the read's units (real or normalised)
        float value = 0.0f;  // base, clipped when the kind clips: an unmodulated block's value
    };

    forcedinline bool keptSettlingHolds (ReadKind kind) const noexcept
    {
        return keptSettling == (std::uint8_t) kind && valueReader().plainValueIs (kept.plainBits);
    }

    /** The general way: aims the smoother; settled, works out the kind's values and keeps them
        (only a tree parameter's plain value can be seen to stay). Returns whether it settled. */
    forcedinline bool settleAndKeep (ReadKind kind) noexcept
    {
        if (! updateSmoother())
            return false;

        keepSettling (kind);
        return true;
    }

    void keepSettling (ReadKind kind) noexcept
    {
        const auto target = smoother.target;
        const auto real = kind != ReadKind::normalised;
        const auto base = real ? realTarget.get (target, [this] (float v) { return range.convertFrom0to1 (v); }) : target;
        std::uint32_t plain = 0;
        keptSettling = (std::uint8_t) (keptReadsAllowed && valueReader().lastPlainValue (plain) ? kind : ReadKind::none);
        kept.plainBits = plain;
        kept.base = base;
        kept.value = kind == ReadKind::realClipped ? juce::jlimit (range.start, range.end, base) : base;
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
    /** A settled smoother whose buffer a connection wrote (it may not fit this block), around
        the settled target in real units. */
    bool readSettledModulatedRealValues (float* const* channels, int startSample, int numSamples, bool clip,
                                         bool fillSettled, float value) noexcept;
    bool readSettledModulatedNormalisedValues (float* const* channels, int startSample, int numSamples, bool clip,
                                               bool fillSettled) noexcept;
    /** A smoother on its way: a block of values, modulated or not. */
    bool readMovingRealValues (float* const* channels, int startSample, int numSamples, bool clip) noexcept;
    bool readMovingNormalisedValues (float* const* channels, int startSample, int numSamples, bool clip) noexcept;
    bool hasModulationFor (int startSample, int numSamples) const noexcept;
    /** hasModulationFor once the buffer is known to be written. */
    bool modulationFits (int startSample, int numSamples) const noexcept;

    ConversionCache realTarget;  // the settled target in real units
    KeptValues kept;
    bool keptReadsAllowed = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtendedParamWithIDModulatable)
};
}
