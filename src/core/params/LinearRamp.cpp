/*
 * Steps a linear ramp toward its target and writes it into blocks. moveTarget sets the step from
 * the distance left, snapping when within epsilon; fillMoving steps, then lands exactly on the
 * target and holds it.
 */
#include "core/params/LinearRamp.h"
#include "core/params/WholeNumberRounding.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace qz
{
void LinearRamp::moveTarget (float newTarget) noexcept
{
    const auto oldTarget = std::exchange (target, newTarget);

    // A change within epsilon of the old target lands at once, so jitter never starts a ramp.
    if (std::abs (newTarget - oldTarget) <= epsilon)
    {
        current = newTarget;
        step = 0.0f;
        atTarget = true;
        return;
    }

    atTarget = std::abs (newTarget - current) <= epsilon;

    if (atTarget)
    {
        step = 0.0f;
        return;
    }

    step = (newTarget - current) / (float) rampLength;

    // A step below epsilon is raised to it, so a tiny distance is still crossed.
    if (std::abs (step) < epsilon)
        step = current < newTarget ? epsilon : -epsilon;
}

int LinearRamp::samplesBeforeTarget() const noexcept
{
    if (atTarget)
        return 0;

    // Example: current 0, target 1, step 1/256 gives 256 steps, so 255 samples precede the landing
    // one.
    const auto stepsToTarget = roundHalfToEven ((double) ((target - current) / step));
    return stepsToTarget >= 1.0 ? (int) std::min (stepsToTarget - 1.0, (double) (1 << 30)) : 0;
}

bool LinearRamp::fillMoving (float* destination, int numSamples) noexcept
{
    // Samples of the ramp still due before the one that lands on the target.
    const auto remaining = samplesBeforeTarget();
    const auto ramped = std::min (remaining, numSamples);

    for (int i = 0; i < ramped; ++i)
    {
        current += step;
        destination[i] = current;
    }

    if (remaining > numSamples)
        return false;

    current = target;
    step = 0.0f;
    atTarget = true;
    // The landing sample and the rest hold the target exactly, not the stepped sum.
    std::fill (destination + ramped, destination + std::max (ramped, numSamples), target);
    return false;
}
}
