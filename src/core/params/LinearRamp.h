#pragma once

namespace qz
{
/**
    A linear ramp towards a target value, one sample at a time.

    A full-range change takes rampLength samples; a change of the target by epsilon or less
    jumps at once, and no ramp ever moves by less than epsilon per sample, so small changes
    end quickly instead of crawling. The parameter smoother and the modulation connections'
    depth and balance ramps share this one rule.

    Plain value type: no allocation, no lock, safe on the audio thread.
*/
struct LinearRamp
{
    LinearRamp (int rampLengthInSamples, float smallestChange) noexcept
        : rampLength (rampLengthInSamples), epsilon (smallestChange) {}

    /** Aims the ramp at a new value; the same value again changes nothing. */
    void setTarget (float newTarget) noexcept
    {
        if (newTarget != target)
            moveTarget (newTarget);
    }

    /** Ends any ramp under way: the target from now on, as if the ramp had run its course. */
    void jumpToTarget() noexcept
    {
        current = target;
        step = 0.0f;
        atTarget = true;
    }

    /** Writes the next numSamples values. Returns true when the ramp was already at its target,
        so every sample written holds the same value. */
    bool fill (float* destination, int numSamples) noexcept
    {
        if (! atTarget)
            return fillMoving (destination, numSamples);

        // Settled, the usual case: inline, since at small blocks a call costs what the fill does.
        const auto value = target;

        for (int i = 0; i < numSamples; ++i)
            destination[i] = value;

        return true;
    }

    /** How many of the next values fill writes still lie on the way (the one that lands on
        the target not counted): 0 at the target. */
    int samplesBeforeTarget() const noexcept;

    int rampLength;
    float epsilon;
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    bool atTarget = true;

private:
    void moveTarget (float newTarget) noexcept;
    /** fill while a ramp is under way. */
    bool fillMoving (float* destination, int numSamples) noexcept;
};
}
