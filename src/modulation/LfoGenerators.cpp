#include "modulation/LfoGenerators.h"

namespace qz
{
namespace
{
constexpr int rowLength = LfoWaveTableSet::tableSize + 1;

float shapeValue (int shape, int i) noexcept
{
    constexpr auto n = (float) LfoWaveTableSet::tableSize;

    switch (shape)
    {
        case LfoWaveTableSet::sine:
            return std::sin ((float) i * (1.0f / n) * 6.2831855f) * 0.5f + 0.5f;
        case LfoWaveTableSet::square:
            return i < 2048 ? 1.0f : 0.0f;
        case LfoWaveTableSet::triangle:
            // Starts at the middle and rises, like the sine.
            if (i < 1024) return 0.5f + (float) i / 2048.0f;
            if (i < 2048) return 1.0f - (float) (i - 1024) / 2048.0f;
            if (i < 3072) return 0.5f - (float) (i - 2048) / 2048.0f;
            return (float) (i - 3072) / 2048.0f;
        case LfoWaveTableSet::rampUp:
            return (float) i / 4095.0f;
        case LfoWaveTableSet::rampDown:
            return 1.0f - (float) i / 4095.0f;
        default:
            return 0.0f;
    }
}
}

LfoWaveTableSet::LfoWaveTableSet()
    : tables ((size_t) (numShapes * rowLength)), differenceTables ((size_t) (numShapes * rowLength))
{
    initialise (0.0f, 1.0f);
}

void LfoWaveTableSet::initialise (float minimum, float maximum)
{
    minValue = minimum;
    maxValue = maximum;
    const auto range = maxValue - minValue;

    for (int s = 0; s < numShapes; ++s)
    {
        auto* row = tables.data() + s * rowLength;
        auto* diff = differenceTables.data() + s * rowLength;

        for (int i = 0; i < tableSize; ++i)
            row[i] = shapeValue (s, i) * range + minValue;

        row[tableSize] = row[0];

        for (int i = 0; i < tableSize; ++i)
            diff[i] = row[i + 1] - row[i];

        diff[tableSize] = diff[0];
    }

    position = offsetPosition = startPhase = 0.0;
    shape = -1;
    selectShape (sine);
}

void LfoWaveTableSet::selectShape (int newShape) noexcept
{
    if (newShape < 0 || newShape >= numShapes)
        return;

    shape = newShape;
    table = tables.data() + shape * rowLength;
    differences = differenceTables.data() + shape * rowLength;
}

void LfoWaveTableSet::setSampleRate (float newRate) noexcept
{
    sampleRate = newRate;
    incrementPerHz = (float) tableSize / sampleRate;
    increment = (double) (incrementPerHz * frequency);
    position = (startPhase - std::floor (startPhase)) * tableSize;
}

void LfoWaveTableSet::setFrequency (float hz) noexcept
{
    frequency = hz;
    increment = (double) (hz * incrementPerHz);
}

void LfoWaveTableSet::setPhaseOffset (float fraction) noexcept
{
    offsetPosition = (double) fraction * tableSize;
}

void LfoWaveTableSet::setPhase (double fraction) noexcept
{
    position = wrap (fraction * tableSize);
}

double LfoWaveTableSet::wrapFarOut (double p) noexcept
{
    constexpr auto size = (double) tableSize;

    // Only a rate far beyond any musical tempo steps more than a whole cycle per sample.
    if (! std::isfinite (p))
        return 0.0;

    p -= size * std::floor (p / size);
    return p >= 0.0 && p < size ? p : 0.0;
}

void LfoWaveTableSet::render (float* destination, int numSamples) noexcept
{
    if (runsOnGrid())
    {
        auto pos = toGrid (position);
        const auto inc = toGrid (increment), offset = toGrid (effectiveOffset());

        for (int j = 0; j < numSamples; ++j)
        {
            const auto p = (pos + offset) & gridWrapMask;
            pos = (pos + inc) & gridWrapMask;
            destination[j] = readAtGrid (p);
        }

        position = (double) pos / gridScale;
        return;
    }

    // Locals, so the compiler keeps them in registers instead of reloading them after
    // every store to the destination.
    auto pos = position;
    const auto inc = increment, offset = offsetPosition;

    if (offset > 0.0)
    {
        for (int j = 0; j < numSamples; ++j)
        {
            const auto p = wrap (pos + offset);
            pos = wrap (pos + inc);
            destination[j] = readAt (p);
        }
    }
    else
    {
        for (int j = 0; j < numSamples; ++j)
        {
            const auto p = pos;
            pos = wrap (pos + inc);
            destination[j] = readAt (p);
        }
    }

    position = pos;
}

void LfoWaveTableSet::renderPair (LfoWaveTableSet& a, float* outA, LfoWaveTableSet& b, float* outB, int numSamples) noexcept
{
    if (a.runsOnGrid() && b.runsOnGrid())
    {
        auto posA = toGrid (a.position), posB = toGrid (b.position);
        const auto incA = toGrid (a.increment), incB = toGrid (b.increment);
        const auto offA = toGrid (a.effectiveOffset()), offB = toGrid (b.effectiveOffset());

        for (int j = 0; j < numSamples; ++j)
        {
            const auto pA = (posA + offA) & gridWrapMask, pB = (posB + offB) & gridWrapMask;
            posA = (posA + incA) & gridWrapMask;
            posB = (posB + incB) & gridWrapMask;
            outA[j] = a.readAtGrid (pA);
            outB[j] = b.readAtGrid (pB);
        }

        a.position = (double) posA / gridScale;
        b.position = (double) posB / gridScale;
        return;
    }

    auto posA = a.position, posB = b.position;
    const auto incA = a.increment, incB = b.increment;
    // Positions stay within the table, so adding a zero offset and wrapping reads the
    // position as it is, as nextSample does without an offset.
    const auto offA = a.effectiveOffset(), offB = b.effectiveOffset();

    for (int j = 0; j < numSamples; ++j)
    {
        const auto pA = wrap (posA + offA), pB = wrap (posB + offB);
        posA = wrap (posA + incA);
        posB = wrap (posB + incB);
        outA[j] = a.readAt (pA);
        outB[j] = b.readAt (pB);
    }

    a.position = posA;
    b.position = posB;
}

//==============================================================================
void LfoRandomGenerator::setSampleRate (float newRate) noexcept
{
    sampleRate = newRate;
    inverseSampleRate = 1.0f / newRate;
}

void LfoRandomGenerator::setFrequency (float hz) noexcept
{
    if (frequency == hz)
        return;

    frequency = hz;

    if (hz != 0.0f)
        period = 1.0f / hz;
}

float LfoRandomGenerator::nextSample() noexcept
{
    if (frequency == 0.0f)
        return maxValue;

    auto t = time;
    const auto p = period;
    const auto o = offsetTime;

    if (o <= 0.0f)
    {
        if (t >= p)
        {
            value = random.nextFloat();
            t = 0.0f;
        }
    }
    else if (t >= p - o)
    {
        // The new level starts o seconds before the end of the cycle.
        if (! drawnThisCycle)
        {
            value = random.nextFloat();
            drawnThisCycle = true;
        }

        if (t >= p)
            t = 0.0f;
    }
    else
    {
        drawnThisCycle = false;
    }

    time = t + inverseSampleRate;
    return (maxValue - minValue) * value + minValue;
}
}
