#pragma once

#include "core/params/NormalisedValueReader.h"
#include "core/params/LinearRamp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>

namespace qz
{
/**
    The DSP's view of one parameter of the tree: its range and a ramp that smooths the value
    the host or the controls set, so that a jump in the parameter never clicks.

    The smoother starts at 0 and settled, so the first block read after construction ramps to
    the parameter's value. Audio thread only (the parameter's value itself is atomic).
*/
class ExtendedParamWithID
{
public:
    ExtendedParamWithID (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter* parameter);

    /** Writes numSamples smoothed normalised values from startSample. Returns true when they
        are all the same value. */
    bool fillSmoothedNormalisedValues (float* destination, int startSample, int numSamples) noexcept;

    /** Aims the smoother at the parameter's value. Returns true when it has settled there, so
        that the next block holds smoother.target throughout. */
    bool updateSmoother() noexcept
    {
        if (parameter != nullptr)
        {
            const auto value = readNormalisedValue();

            // A non-finite value would never let the ramp settle; keep the last good target.
            if (std::isfinite (value) && value != smoother.target)
            {
                smoother.setTarget (value);
                keptSettling = 0;
            }
        }

        return smoother.atTarget;
    }

    /** Aims the smoother at the parameter's value and lands it there at once: for a reader
        that skipped blocks and takes up where the ramp would have ended. */
    void settleSmoother() noexcept
    {
        updateSmoother();
        smoother.jumpToTarget();
    }

    juce::String paramID;
    juce::String paramName;
    juce::AudioProcessorValueTreeState* state;
    juce::RangedAudioParameter* parameter;
    juce::NormalisableRange<float> range;

    /** 256 samples for a full-range change; 0.0001 is the smallest change that is ramped.
        Aimed only by updateSmoother (so a reader that keeps what it found settled hears of a new
        target: see keptSettling). */
    LinearRamp smoother { 256, 0.0001f };

    /** The parameter's value from 0 to 1, as getValue gives it. */
    float readNormalisedValue() noexcept { return normalisedReader.read(); }

protected:
    const NormalisedValueReader& valueReader() const noexcept { return normalisedReader; }

    /** Which kind of read a reader kept from the smoother at rest (0: none); updateSmoother
        drops it whenever it moves the target, so what was kept stands while this is set. */
    std::uint8_t keptSettling = 0;

private:
    NormalisedValueReader normalisedReader;
};
}
