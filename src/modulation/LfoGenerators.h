#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qz
{
/**
    The table shapes of one LFO channel: sine, square, triangle, rising and falling ramp,
    4096 points each, read with linear interpolation. Every channel has its own tables,
    computed once at construction, so the audio path is one read and one multiply-add.
*/
class LfoWaveTableSet
{
public:
    static constexpr int tableSize = 4096;
    static constexpr int numShapes = 5;
    enum Shape { sine, square, triangle, rampUp, rampDown };

    LfoWaveTableSet();

    /** Computes every table over minValue..maxValue and selects the sine. */
    void initialise (float minValue, float maxValue);

    /** Selects a shape's table; anything outside 0..4 is ignored. */
    void selectShape (int shape) noexcept;

    /** Restarts the cycle from the start phase at the new rate. */
    void setSampleRate (float sampleRate) noexcept;
    void setFrequency (float hz) noexcept;
    float getFrequency() const noexcept { return frequency; }

    /** Phase offset as a fraction of a cycle (0..1). */
    void setPhaseOffset (float fraction) noexcept;
    /** Moves the read position to a fraction of a cycle (0..1). */
    void setPhase (double fraction) noexcept;
    double getPosition() const noexcept { return position; }
    double getIncrement() const noexcept { return increment; }

    float nextSample() noexcept
    {
        keptOnGrid = false;
        auto p = position;
        position = wrap (position + increment);

        if (offsetPosition > 0.0)
            p = wrap (p + offsetPosition);

        return readAt (p);
    }

    /** The next numSamples samples: the same as as many nextSample calls. */
    void render (float* destination, int numSamples) noexcept;

    /** Moves the read position on by numSamples steps without reading: where render would
        leave it (to the bit on the grid, else within the roundings of the sum). */
    void advance (int numSamples) noexcept;

    /** True when this set and the other would produce the same samples from here on:
        the same shape and range, position, step and phase offset. */
    bool runsInStepWith (const LfoWaveTableSet& other) const noexcept
    {
        return shape == other.shape && minValue == other.minValue && maxValue == other.maxValue
            && position == other.position && increment == other.increment
            && effectiveOffset() == other.effectiveOffset();
    }

    /** Takes the other set's read position, as if it had rendered what the other did. */
    void followPosition (const LfoWaveTableSet& other) noexcept
    {
        position = other.position;
        keptOnGrid = false;
    }

    /** Two channels' next samples in one loop, each the same as its own render: the two
        position updates do not wait on each other, so the processor overlaps them. */
    static void renderPair (LfoWaveTableSet& first, float* firstDestination,
                            LfoWaveTableSet& second, float* secondDestination, int numSamples) noexcept;

private:
    /** Brings a position back into 0..tableSize: one step either way inline, anything
        further out (a rate beyond any musical tempo, or not finite) by the slow path. */
    static double wrap (double p) noexcept
    {
        constexpr auto size = (double) tableSize;

        if (p >= size)
            p -= size;
        else if (p < 0.0)
            p += size;

        return p >= 0.0 && p < size ? p : wrapFarOut (p);
    }

    static double wrapFarOut (double p) noexcept;

    /** Positions on a grid of 2^-40 of a table point: a position, step and offset all on it
        make every sum and wrap of nextSample exact (each stays below 2^13 points, within a
        double's 53 bits), so a block can run on the grid's integers instead, to the bit. */
    static constexpr double gridScale = 0x1p40;
    static constexpr juce::int64 gridWrapMask = ((juce::int64) tableSize << 40) - 1;
    static constexpr juce::int64 gridFractionMask = ((juce::int64) 1 << 40) - 1;

    static bool isOnGrid (double x) noexcept
    {
        // Below 2^52 once scaled: the conversion to an integer is exact for whole numbers.
        const auto scaled = x * gridScale;
        return x >= 0.0 && x < (double) tableSize && (double) (juce::int64) scaled == scaled;
    }

    bool runsOnGrid() const noexcept
    {
        return keptOnGrid || (isOnGrid (position) && isOnGrid (increment) && isOnGrid (effectiveOffset()));
    }

    static juce::int64 toGrid (double x) noexcept { return (juce::int64) (x * gridScale); }

    /** Once runsOnGrid: the grid's integers of the position, step and offset, worked out anew
        unless kept from the last block (the same numbers: each is its double times 2^40). */
    void takeGrid() noexcept
    {
        if (keptOnGrid)
            return;

        gridPosition = toGrid (position);
        gridIncrement = toGrid (increment);
        gridOffset = toGrid (effectiveOffset());
    }

    /** readAt for a position on the grid: the same point and the same float fraction. */
    float readAtGrid (juce::int64 p) const noexcept
    {
        const auto i = (int) (p >> 40);
        return points[2 * i] + (float) (p & gridFractionMask) * (float) (1.0 / gridScale) * points[2 * i + 1];
    }

    /** Only a positive offset moves the reading. */
    double effectiveOffset() const noexcept { return offsetPosition > 0.0 ? offsetPosition : 0.0; }

    float readAt (double p) const noexcept
    {
        const auto i = (int) p;
        return points[2 * i] + (float) (p - i) * points[2 * i + 1];
    }

    float sampleRate = 0.0f;
    float frequency = 0.0f;
    float minValue = 0.0f, maxValue = 1.0f;
    double startPhase = 0.0;
    double position = 0.0;
    double offsetPosition = 0.0;
    double increment = 0.0;
    /** The last block ran on the grid and left its position there, and nothing has been set
        since: the next one runs there too without looking, on the grid's integers it kept. */
    bool keptOnGrid = false;
    juce::int64 gridPosition = 0, gridIncrement = 0, gridOffset = 0;
    /** Renders numSamples from grid position pos (step inc, offset off) and returns the
        position after them: four samples at a time where SSE2 is there. */
    juce::int64 renderOnGrid (float* destination, int numSamples, juce::int64 pos, juce::int64 inc,
                              juce::int64 off) const noexcept;

    // numShapes rows of tableSize + 1 guard point, each point a pair: the value and the
    // difference to the next, so that one read fetches both.
    std::vector<float> pointPairs;
    const float* points = nullptr;
    int shape = sine;
    float incrementPerHz = 0.0f;
};

/**
    The random shape of one LFO channel: a new level from the channel's generator once per
    cycle, held until the next. A phase offset moves the draw earlier within the cycle.
*/
class LfoRandomGenerator
{
public:
    explicit LfoRandomGenerator (juce::int64 seed) : random (seed) {}

    void setSampleRate (float sampleRate) noexcept;
    /** A rate of 0 keeps the last period. */
    void setFrequency (float hz) noexcept;
    float getFrequency() const noexcept { return frequency; }
    float getPeriod() const noexcept { return period; }

    /** Phase offset as a fraction of a cycle. */
    void setPhaseOffset (float fraction) noexcept { offsetTime = fraction * period; }
    /** Moves to a fraction of the current cycle. */
    void setPhase (double fraction) noexcept { time = (float) fraction * period; }

    float nextSample() noexcept;

    /** Moves the time on by numSamples samples without reading; a cycle that ends meanwhile
        draws a new level, as reading would (one draw however many cycles end). */
    void advance (int numSamples) noexcept;

    juce::Random random;

private:
    float sampleRate = 0.0f, inverseSampleRate = 0.0f;
    float frequency = 10.0f;
    float period = 0.1f;
    float value = 0.0f;
    float time = 0.0f;
    float offsetTime = 0.0f;
    bool drawnThisCycle = false;
    float minValue = 0.0f, maxValue = 1.0f;
};
}
