#include "modulation/LfoGenerators.h"

#if defined (__SSE2__) && (defined (__x86_64__) || defined (_M_X64))
 #define SHARDEX_LFO_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_LFO_IN_SSE2 0
#endif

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
    : pointPairs ((size_t) (numShapes * rowLength * 2))
{
    initialise (0.0f, 1.0f);
}

void LfoWaveTableSet::initialise (float minimum, float maximum)
{
    minValue = minimum;
    maxValue = maximum;
    const auto range = maxValue - minValue;

    std::vector<float> row ((size_t) rowLength);

    for (int s = 0; s < numShapes; ++s)
    {
        for (int i = 0; i < tableSize; ++i)
            row[(size_t) i] = shapeValue (s, i) * range + minValue;

        row[tableSize] = row[0];
        auto* pairs = pointPairs.data() + s * rowLength * 2;

        for (int i = 0; i < tableSize; ++i)
        {
            pairs[2 * i] = row[(size_t) i];
            pairs[2 * i + 1] = row[(size_t) i + 1] - row[(size_t) i];
        }

        pairs[2 * tableSize] = row[tableSize];
        pairs[2 * tableSize + 1] = pairs[1];
    }

    position = offsetPosition = startPhase = 0.0;
    keptOnGrid = false;
    shape = -1;
    selectShape (sine);
}

void LfoWaveTableSet::selectShape (int newShape) noexcept
{
    if (newShape < 0 || newShape >= numShapes)
        return;

    shape = newShape;
    points = pointPairs.data() + shape * rowLength * 2;
}

void LfoWaveTableSet::setSampleRate (float newRate) noexcept
{
    sampleRate = newRate;
    incrementPerHz = (float) tableSize / sampleRate;
    increment = (double) (incrementPerHz * frequency);
    position = (startPhase - std::floor (startPhase)) * tableSize;
    keptOnGrid = false;
}

void LfoWaveTableSet::setFrequency (float hz) noexcept
{
    frequency = hz;
    increment = (double) (hz * incrementPerHz);
    keptOnGrid = false;
}

void LfoWaveTableSet::setPhaseOffset (float fraction) noexcept
{
    offsetPosition = (double) fraction * tableSize;
    keptOnGrid = false;
}

void LfoWaveTableSet::setPhase (double fraction) noexcept
{
    position = wrap (fraction * tableSize);
    keptOnGrid = false;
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

// Forced inline: it runs once or twice a block, where at 16 samples a call and its set-up
// cost a share of the work.
forcedinline juce::int64 LfoWaveTableSet::renderOnGrid (float* destination, int numSamples, juce::int64 pos, juce::int64 inc,
                                                        juce::int64 off) const noexcept
{
    int j = 0;

   #if SHARDEX_LFO_IN_SSE2
    if (numSamples >= 4)
    {
        // Four positions side by side, each stepped by four steps: the sums wrap on the
        // grid's integers, so they are the same as four single steps.
        const auto wrapMask = _mm_set1_epi64x (gridWrapMask);
        const auto fractionMask = _mm_set1_epi64x (gridFractionMask);
        // A fraction below 2^52 OR-ed into 2^52's bits, minus 2^52, is that fraction as a
        // double, exactly; rounding that to a float rounds the same as the integer's conversion.
        const auto twoPow52Bits = _mm_set1_epi64x (0x4330000000000000LL);
        const auto twoPow52 = _mm_set1_pd (0x1p52);
        const auto fractionScale = _mm_set1_ps ((float) (1.0 / gridScale));
        const auto offset = _mm_set1_epi64x (off);
        const auto step = _mm_set1_epi64x ((juce::int64) (((juce::uint64) inc * 4u) & (juce::uint64) gridWrapMask));
        auto p01 = _mm_set_epi64x ((pos + inc) & gridWrapMask, pos);
        auto p23 = _mm_set_epi64x ((pos + 3 * inc) & gridWrapMask, (pos + 2 * inc) & gridWrapMask);

        auto fractionOf = [&] (__m128i q)
        {
            const auto exact = _mm_sub_pd (_mm_castsi128_pd (_mm_or_si128 (_mm_and_si128 (q, fractionMask), twoPow52Bits)),
                                           twoPow52);
            return _mm_cvtpd_ps (exact);
        };

        auto pairAt = [this] (__m128i q, int lane)
        {
            const auto shifted = _mm_srli_epi64 (q, 40);
            const auto i = _mm_cvtsi128_si32 (lane == 0 ? shifted : _mm_srli_si128 (shifted, 8));
            return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (points + 2 * i)));
        };

        for (; j + 4 <= numSamples; j += 4)
        {
            const auto q01 = _mm_and_si128 (_mm_add_epi64 (p01, offset), wrapMask);
            const auto q23 = _mm_and_si128 (_mm_add_epi64 (p23, offset), wrapMask);
            p01 = _mm_and_si128 (_mm_add_epi64 (p01, step), wrapMask);
            p23 = _mm_and_si128 (_mm_add_epi64 (p23, step), wrapMask);

            const auto fractions = _mm_mul_ps (_mm_movelh_ps (fractionOf (q01), fractionOf (q23)), fractionScale);
            // Pairs (value, difference) of the four points, then split into values and differences.
            const auto pairs01 = _mm_movelh_ps (pairAt (q01, 0), pairAt (q01, 1));
            const auto pairs23 = _mm_movelh_ps (pairAt (q23, 0), pairAt (q23, 1));
            const auto values = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (2, 0, 2, 0));
            const auto differences = _mm_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (3, 1, 3, 1));
            _mm_storeu_ps (destination + j, _mm_add_ps (values, _mm_mul_ps (fractions, differences)));
        }

        pos = _mm_cvtsi128_si64 (p01);
    }
   #endif

    for (; j < numSamples; ++j)
    {
        const auto p = (pos + off) & gridWrapMask;
        pos = (pos + inc) & gridWrapMask;
        destination[j] = readAtGrid (p);
    }

    return pos;
}

void LfoWaveTableSet::render (float* destination, int numSamples) noexcept
{
    if (runsOnGrid())
    {
        takeGrid();
        gridPosition = renderOnGrid (destination, numSamples, gridPosition, gridIncrement, gridOffset);
        position = (double) gridPosition / gridScale;
        keptOnGrid = true;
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

void LfoWaveTableSet::advance (int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (runsOnGrid())
    {
        // Modulo 2^64 the product is the sum of the steps, and the mask keeps it modulo the
        // table: the position render reaches, exactly.
        takeGrid();
        const auto steps = (juce::uint64) gridIncrement * (juce::uint64) numSamples;
        gridPosition = (juce::int64) (((juce::uint64) gridPosition + steps) & (juce::uint64) gridWrapMask);
        position = (double) gridPosition / gridScale;
        keptOnGrid = true;
        return;
    }

    position = wrap (position + increment * (double) numSamples);
}

void LfoWaveTableSet::renderPair (LfoWaveTableSet& a, float* outA, LfoWaveTableSet& b, float* outB, int numSamples) noexcept
{
    if (a.runsOnGrid() && b.runsOnGrid())
    {
        // Each channel's block on its own: on the grid every step is already independent
        // of the next but for one integer addition.
        a.takeGrid();
        b.takeGrid();
        a.gridPosition = a.renderOnGrid (outA, numSamples, a.gridPosition, a.gridIncrement, a.gridOffset);
        b.gridPosition = b.renderOnGrid (outB, numSamples, b.gridPosition, b.gridIncrement, b.gridOffset);
        a.position = (double) a.gridPosition / gridScale;
        b.position = (double) b.gridPosition / gridScale;
        a.keptOnGrid = b.keptOnGrid = true;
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
    a.keptOnGrid = b.keptOnGrid = false;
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

void LfoRandomGenerator::advance (int numSamples) noexcept
{
    if (frequency == 0.0f || numSamples <= 0)
        return;

    auto t = time + (float) numSamples * inverseSampleRate;

    if (t >= period)
    {
        value = random.nextFloat();
        drawnThisCycle = false;
        t = std::fmod (t, period);
    }

    time = t;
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
