#include "engine/HarmonicOscillator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_OSCILLATOR_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_OSCILLATOR_IN_SSE2 0
#endif

namespace
{
constexpr auto period = (double) HarmonicOscillator::tableSize;

/** Equal to the bit: -0 differs from 0, and a NaN can equal itself. */
template <typename T>
bool sameOscillatorBits (const T& a, const T& b) noexcept
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

bool sameOscillatorBits (const float* a, const float* b, int numSamples) noexcept
{
    return a == b || (a != nullptr && b != nullptr && std::memcmp (a, b, sizeof (float) * (size_t) numSamples) == 0);
}

/** Brings a phase into [0, tableSize) by whole periods, however far it went. A phase that is
    not finite restarts at 0, so the table is never read outside its entries. */
inline double wrapPhase (double phase) noexcept
{
    if (phase >= 0.0 && phase < period)
        return phase;

    phase -= period * std::floor (phase / period);

    // Rounding can land exactly on the period (a tiny negative phase plus one period).
    return (phase >= 0.0 && phase < period) ? phase : 0.0;
}

constexpr auto partials = (size_t) HarmonicOscillator::numPartials;

/** Values of one run of samples: a row of the four partials per sample. A row of floats is 16
    bytes, so declared alignas (16) every row and every pair of doubles is aligned. */
constexpr int runLength = 64;
template <typename T>
using RunRows = std::array<std::array<T, partials>, runLength>;
template <typename T>
using RunColumns = std::array<std::array<T, runLength>, partials>;

/** What the renderers do with a pair of partials (0 and 1, 2 and 3) over a run. */
enum class PairWork { step, read };
using PairWorks = std::array<PairWork, 2>;

inline float readAt (const float* table, double phase) noexcept
{
    const auto i = (int) phase;
    const auto r = (float) (phase - (double) i);
    const auto a = table[(size_t) i];
    return a + (table[(size_t) i + 1] - a) * r;
}

/** Within less than one period either way, where the pair steps below work. */
inline bool withinOnePeriod (double increment) noexcept
{
    return std::abs (increment) < period;
}

/** The plain form of stepAndRead, one partial at a time: any phase and increment. */
void stepAndReadPlain (const float* table, const float* partnerTable, std::array<double, partials>& phases,
                       const double* increments, int incrementStride, const PairWorks& work,
                       RunRows<float>& readings, RunRows<float>& partnerReadings, int n) noexcept
{
    for (size_t k = 0; k < partials; ++k)
    {
        const auto pairWork = work[k / 2];
        auto phase = phases[k];

        for (int j = 0; j < n; ++j)
        {
            phase = wrapPhase (phase + increments[(size_t) (j * incrementStride) + k]);

            if (pairWork == PairWork::read)
            {
                readings[(size_t) j][k] = readAt (table, phase);

                if (partnerTable != nullptr)
                    partnerReadings[(size_t) j][k] = readAt (partnerTable, phase);
            }
        }

        phases[k] = phase;
    }
}

#if SHARDEX_OSCILLATOR_IN_SSE2
/** wrapPhase for a sum of a phase in [0, period) and an increment within one period either
    way: the sum lies in [-period, 2 period], where wrapPhase takes off or adds exactly one
    period (two from 2 period, which this reaches through the period and its zero). The test
    is a branch, as in wrapPhase, so that the rare wrap stays off the chain of additions from
    sample to sample. */
inline __m128d wrapPair (__m128d phase) noexcept
{
    const auto up = _mm_set1_pd (period), zero = _mm_setzero_pd();

    if (_mm_movemask_pd (_mm_or_pd (_mm_cmpge_pd (phase, up), _mm_cmplt_pd (phase, zero))) == 0)
        return phase;

    phase = _mm_sub_pd (phase, _mm_and_pd (_mm_cmpge_pd (phase, up), up));
    phase = _mm_sub_pd (phase, _mm_and_pd (_mm_cmplt_pd (phase, zero), _mm_set1_pd (-period)));
    return _mm_andnot_pd (_mm_cmpeq_pd (phase, up), phase);
}

/** readAt for two partials, in the low two lanes: each load takes an entry and the next one,
    which interleave to a0 a1 b0 b1. */
inline __m128 readPair (const float* table, int i0, int i1, __m128 fractions) noexcept
{
    const auto e0 = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (table + i0));
    const auto e1 = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (table + i1));
    const auto a = _mm_unpacklo_ps (e0, e1);
    const auto b = _mm_movehl_ps (a, a);
    return _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), fractions));
}

/** stepAndRead with two partials side by side, for phases in [0, period) and increments within
    one period either way: the same operations as the plain form, so the same numbers. */
template <bool withPartner>
void stepAndReadPairs (const float* table, const float* partnerTable, std::array<double, partials>& phases,
                       const double* increments, int incrementStride, const PairWorks& work,
                       RunRows<float>& readings, RunRows<float>& partnerReadings, int n) noexcept
{
    for (size_t pair = 0; pair < 2; ++pair)
    {
        const auto k = 2 * pair;
        const auto* increment = increments + k;
        auto phase = _mm_loadu_pd (phases.data() + k);

        if (work[pair] == PairWork::step)
        {
            for (int j = 0; j < n; ++j, increment += incrementStride)
                phase = wrapPair (_mm_add_pd (phase, _mm_loadu_pd (increment)));
        }
        else
        {
            for (int j = 0; j < n; ++j, increment += incrementStride)
            {
                phase = wrapPair (_mm_add_pd (phase, _mm_loadu_pd (increment)));
                const auto whole = _mm_cvttpd_epi32 (phase);
                const auto fractions = _mm_cvtpd_ps (_mm_sub_pd (phase, _mm_cvtepi32_pd (whole)));
                const auto i0 = _mm_cvtsi128_si32 (whole);
                const auto i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (whole, 1));
                _mm_storel_pi (reinterpret_cast<__m64*> (readings[(size_t) j].data() + k), readPair (table, i0, i1, fractions));

                if constexpr (withPartner)
                    _mm_storel_pi (reinterpret_cast<__m64*> (partnerReadings[(size_t) j].data() + k),
                                   readPair (partnerTable, i0, i1, fractions));
            }
        }

        _mm_storeu_pd (phases.data() + k, phase);
    }
}
#endif

/** Advances the phases of the pairs not idle sample by sample, as wrapPhase (phase + increment)
    does, and for the pairs to read writes the table's (and a partner table's) reading at each
    new phase. increments holds a row of four per sample, or one row for all with a stride of
    0; incrementsInRange tells whether all of them lie within one period either way. */
void stepAndRead (const float* table, const float* partnerTable, std::array<double, partials>& phases,
                  const double* increments, int incrementStride, bool incrementsInRange, const PairWorks& work,
                  RunRows<float>& readings, RunRows<float>& partnerReadings, int n) noexcept
{
#if SHARDEX_OSCILLATOR_IN_SSE2
    const auto phasesInRange = std::all_of (phases.begin(), phases.end(), [] (double p) { return p >= 0.0 && p < period; });

    if (incrementsInRange && phasesInRange)
    {
        if (partnerTable != nullptr)
            stepAndReadPairs<true> (table, partnerTable, phases, increments, incrementStride, work, readings, partnerReadings, n);
        else
            stepAndReadPairs<false> (table, partnerTable, phases, increments, incrementStride, work, readings, partnerReadings, n);

        return;
    }
#else
    juce::ignoreUnused (incrementsInRange);
#endif

    stepAndReadPlain (table, partnerTable, phases, increments, incrementStride, work, readings, partnerReadings, n);
}

#if SHARDEX_OSCILLATOR_IN_SSE2
/** Four samples' rows of readings turned into one vector per partial. */
inline void loadTransposed (const RunRows<float>& readings, int j, __m128 (&r)[partials]) noexcept
{
    for (size_t k = 0; k < partials; ++k)
        r[k] = _mm_load_ps (readings[(size_t) j + k].data());

    _MM_TRANSPOSE4_PS (r[0], r[1], r[2], r[3]);
}
#endif

/** Sums the heard partials' readings, each scaled by its gain at the sample, in partial order
    from 0, and scales the sum by the sample's normalisation, as renderSample does; a partial
    not heard would add a zero product, which leaves the sum as it is. */
void sumWithMovingGains (const RunRows<float>& readings, const RunColumns<float>& gains, const float* normalisations,
                         const std::array<bool, partials>& heard, float* dest, int n) noexcept
{
    int j = 0;

   #if SHARDEX_OSCILLATOR_IN_SSE2
    for (; j + 4 <= n; j += 4)
    {
        __m128 r[partials];
        loadTransposed (readings, j, r);
        auto sum = _mm_setzero_ps();

        for (size_t k = 0; k < partials; ++k)
            if (heard[k])
                sum = _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (gains[k].data() + j), r[k]));

        _mm_storeu_ps (dest + j, _mm_mul_ps (sum, _mm_loadu_ps (normalisations + j)));
    }
   #endif

    for (; j < n; ++j)
    {
        auto sum = 0.0f;

        for (size_t k = 0; k < partials; ++k)
            if (heard[k])
                sum += gains[k][(size_t) j] * readings[(size_t) j][k];

        dest[j] = sum * normalisations[j];
    }
}

/** sumWithMovingGains for gains and a normalisation that hold over the run: the same numbers
    as columns of them give. */
void sumWithHeldGains (const RunRows<float>& readings, std::array<float, partials> gains, float normalisation,
                       const std::array<bool, partials>& heard, float* dest, int n) noexcept
{
    int j = 0;

   #if SHARDEX_OSCILLATOR_IN_SSE2
    __m128 g[partials];

    for (size_t k = 0; k < partials; ++k)
        g[k] = _mm_set1_ps (gains[k]);

    for (; j + 4 <= n; j += 4)
    {
        __m128 r[partials];
        loadTransposed (readings, j, r);
        auto sum = _mm_setzero_ps();

        for (size_t k = 0; k < partials; ++k)
            if (heard[k])
                sum = _mm_add_ps (sum, _mm_mul_ps (g[k], r[k]));

        _mm_storeu_ps (dest + j, _mm_mul_ps (sum, _mm_set1_ps (normalisation)));
    }
   #endif

    for (; j < n; ++j)
    {
        auto sum = 0.0f;

        for (size_t k = 0; k < partials; ++k)
            if (heard[k])
                sum += gains[k] * readings[(size_t) j][k];

        dest[j] = sum * normalisation;
    }
}

//==============================================================================
// The turning form of renderBlock.

constexpr double radiansPerEntry = 2.0 * juce::MathConstants<double>::pi / period;
constexpr int quarterPeriod = HarmonicOscillator::tableSize / 4;

/** One period of the sine in double precision, by the table's entries: the first quarter
    worked out, the rest mirrored from it, so the zeros and peaks are exact. */
struct PreciseSines
{
    PreciseSines()
    {
        for (int i = 0; i <= quarterPeriod; ++i)
        {
            const auto v = i == quarterPeriod ? 1.0 : std::sin ((double) i * radiansPerEntry);
            values[(size_t) i] = v;
            values[(size_t) (2 * quarterPeriod - i)] = v;
            values[(size_t) ((2 * quarterPeriod + i) % HarmonicOscillator::tableSize)] = -v;
            values[(size_t) ((4 * quarterPeriod - i) % HarmonicOscillator::tableSize)] = -v;
        }

        values[0] = 0.0;
        values[(size_t) (2 * quarterPeriod)] = 0.0;
    }

    std::array<double, HarmonicOscillator::tableSize> values {};
};

const PreciseSines preciseSines;

/** Sine and cosine of a phase in [0, period), to double precision: the nearest entry below,
    turned by the rest of the way (short series, exact well below double rounding). */
inline void sineAndCosineAt (double phase, double& sine, double& cosine) noexcept
{
    const auto i = (int) phase;
    const auto d = (phase - (double) i) * radiansPerEntry;
    const auto d2 = d * d;
    const auto sd = d * (1.0 - d2 * (1.0 / 6.0) * (1.0 - d2 * 0.05));   // d - d^3/6 + d^5/120
    const auto cd = 1.0 - d2 * 0.5 * (1.0 - d2 * (1.0 / 12.0));        // 1 - d^2/2 + d^4/24
    const auto si = preciseSines.values[(size_t) i];
    const auto ci = preciseSines.values[(size_t) ((i + quarterPeriod) & (HarmonicOscillator::tableSize - 1))];
    sine = si * cd + ci * sd;
    cosine = ci * cd - si * sd;
}

/** Four consecutive samples of one partial, sine and cosine, as lanes. */
struct alignas (16) Lanes
{
    float sines[4], cosines[4];
};

/** Adds factor times the partial's sines into sineSums and its cosines into cosineSums (either
    may be left out) over steps of four samples, turning the lanes by four samples a step; the
    first partial of a run writes instead of adding. */
template <bool first, bool toSines, bool toCosines>
void turnPartial (const Lanes& start, float cosineOfFour, float sineOfFour, float factor, float* sineSums,
                  float* cosineSums, int steps) noexcept
{
   #if SHARDEX_OSCILLATOR_IN_SSE2
    auto s = _mm_load_ps (start.sines), c = _mm_load_ps (start.cosines);
    const auto turnCosine = _mm_set1_ps (cosineOfFour), turnSine = _mm_set1_ps (sineOfFour), g = _mm_set1_ps (factor);

    auto add = [g] (float* dest, __m128 v)
    {
        const auto product = _mm_mul_ps (v, g);
        _mm_store_ps (dest, first ? product : _mm_add_ps (_mm_load_ps (dest), product));
    };

    for (int q = 0; q < steps; ++q)
    {
        if constexpr (toSines)
            add (sineSums + 4 * q, s);
        if constexpr (toCosines)
            add (cosineSums + 4 * q, c);

        const auto turned = _mm_add_ps (_mm_mul_ps (s, turnCosine), _mm_mul_ps (c, turnSine));
        c = _mm_sub_ps (_mm_mul_ps (c, turnCosine), _mm_mul_ps (s, turnSine));
        s = turned;
    }
   #else
    auto lanes = start;

    for (int q = 0; q < steps; ++q)
    {
        for (int l = 0; l < 4; ++l)
        {
            const auto s = lanes.sines[l], c = lanes.cosines[l];

            if constexpr (toSines)
                sineSums[4 * q + l] = first ? s * factor : sineSums[4 * q + l] + s * factor;
            if constexpr (toCosines)
                cosineSums[4 * q + l] = first ? c * factor : cosineSums[4 * q + l] + c * factor;

            lanes.sines[l] = s * cosineOfFour + c * sineOfFour;
            lanes.cosines[l] = c * cosineOfFour - s * sineOfFour;
        }
    }
   #endif
}

template <bool toSines, bool toCosines>
void turnPartialInto (bool first, const Lanes& start, float cosineOfFour, float sineOfFour, float factor, float* sineSums,
                      float* cosineSums, int steps) noexcept
{
    if (first)
        turnPartial<true, toSines, toCosines> (start, cosineOfFour, sineOfFour, factor, sineSums, cosineSums, steps);
    else
        turnPartial<false, toSines, toCosines> (start, cosineOfFour, sineOfFour, factor, sineSums, cosineSums, steps);
}
}

HarmonicOscillator::HarmonicOscillator (Table tableKind)
    : kind (tableKind)
{
    const auto offset = tableKind == Table::cosine ? 0.25f : 0.0f;

    for (int i = 0; i < tableSize; ++i)
        table[(size_t) i] = std::sin (((float) i * 0.00048828125f + offset) * 6.2831855f);

    // Guard point: interpolation at the last entry reads the first one again without wrapping.
    table[tableSize] = table[0];

    updateRatios();
}

void HarmonicOscillator::setMaximumBlockSize (int maximumBlockSize) noexcept
{
    pieceSize = juce::jmax (pieceSize, maximumBlockSize);
}

float HarmonicOscillator::partialRatio (int partial, float h) noexcept
{
    if (partial == 0)
        return 1.0f;

    const auto k = (float) partial;

    if (h >= 0.0f)
        return (k * h + 1.0f) * (k + 1.0f);

    return std::pow (k + 1.0f, h * 0.95f + 1.0f);
}

float HarmonicOscillator::partialFrequency (int partial, float fundamental, float h) noexcept
{
    return partialRatio (partial, h) * fundamental;
}

void HarmonicOscillator::updateRatios() noexcept
{
    for (size_t k = 0; k < (size_t) numPartials; ++k)
        ratios[k] = partialRatio ((int) k, inharmonicity);
}

double HarmonicOscillator::incrementFor (float ratio) const noexcept
{
    // Without a usable rate the oscillator stands still rather than running at infinity.
    return sampleRate > 0.0f ? (double) (ratio * frequency * (float) tableSize / sampleRate) : 0.0;
}

void HarmonicOscillator::updateIncrements() noexcept
{
    for (size_t k = 0; k < (size_t) numPartials; ++k)
        increments[k] = incrementFor (ratios[k]);
}

void HarmonicOscillator::updateRatiosAndIncrements() noexcept
{
    // One pass, each increment from the ratio just worked out: reading the four fresh ratios
    // back as one vector would stall on their four separate stores.
    for (size_t k = 0; k < (size_t) numPartials; ++k)
    {
        ratios[k] = partialRatio ((int) k, inharmonicity);
        increments[k] = incrementFor (ratios[k]);
    }
}

void HarmonicOscillator::setFrequency (float newFrequency) noexcept
{
    if (newFrequency == frequency)
        return;

    frequency = newFrequency;

    if (sampleRate > 0.0f)
        updateIncrements();
}

void HarmonicOscillator::setInharmonicity (float newInharmonicity) noexcept
{
    if (newInharmonicity == inharmonicity)
        return;

    inharmonicity = newInharmonicity;

    if (sampleRate > 0.0f)
        updateRatiosAndIncrements();
    else
        updateRatios();
}

void HarmonicOscillator::setFrequencyAndInharmonicity (float newFrequency, float newInharmonicity) noexcept
{
    if (newFrequency == frequency && newInharmonicity == inharmonicity)
        return;

    // A value equal to the stored one (0 and -0 alike) gives the same ratios.
    const auto inharmonicityMoved = newInharmonicity != inharmonicity;
    frequency = newFrequency;
    inharmonicity = newInharmonicity;

    if (sampleRate > 0.0f)
    {
        if (inharmonicityMoved)
            updateRatiosAndIncrements();
        else
            updateIncrements();
    }
    else if (inharmonicityMoved)
    {
        updateRatios();
    }
}

void HarmonicOscillator::setGain (int partial, float gain) noexcept
{
    if (partial < 0 || partial >= numPartials || gain == gains[(size_t) partial])
        return;

    gains[(size_t) partial] = gain;
    normalisation = 1.0f / juce::jmax (gains[0] + gains[1] + gains[2] + gains[3], 1.0f);
}

void HarmonicOscillator::takeGains (const std::array<float, numPartials>& newGains) noexcept
{
    // Only the partials that moved are written, as setGain would.
    auto moved = false;

    for (size_t k = 0; k < (size_t) numPartials; ++k)
    {
        if (newGains[k] != gains[k])
        {
            gains[k] = newGains[k];
            moved = true;
        }
    }

    if (moved)
        normalisation = 1.0f / juce::jmax (gains[0] + gains[1] + gains[2] + gains[3], 1.0f);
}

void HarmonicOscillator::setSampleRate (float newSampleRate) noexcept
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    updateIncrements();
}

float HarmonicOscillator::readTable (double phase) const noexcept
{
    return readAt (table.data(), phase);
}

void HarmonicOscillator::renderBlock (float* out, int numSamples) noexcept
{
    renderBlock (out, nullptr, nullptr, numSamples);
}

void HarmonicOscillator::renderBlock (float* out, HarmonicOscillator* partner, float* partnerOut, int numSamples) noexcept
{
    // The partner renders in pieces of the same size, as it would on its own, and reads the
    // other table; else it renders on its own.
    if (partner != nullptr && (partner->pieceSize < pieceSize || partner->kind == kind))
    {
        jassertfalse;
        renderBlock (out, numSamples);
        partner->renderBlock (partnerOut, numSamples);
        return;
    }

    for (int done = 0; done < numSamples; done += pieceSize)
        renderPiece (out + done, partner != nullptr ? partnerOut + done : nullptr,
                     juce::jmin (pieceSize, numSamples - done));

    if (partner != nullptr)
        partner->followState (*this);
}

const HarmonicOscillator::Rotation& HarmonicOscillator::rotationFor (int partial) noexcept
{
    auto& r = rotations[(size_t) partial];
    const auto increment = increments[(size_t) partial];

    // Kept only for the very same increment (0 and -0 turn by zeros of their own sign), so that
    // the turn is always what working it out gives.
    if (r.increment == increment && std::signbit (r.increment) == std::signbit (increment))
        return r;

    r.increment = increment;

    // The turn by an increment taken to within half a period either way, which is exact; one
    // that is not finite leaves the phasor where it stands.
    auto turn = std::remainder (increment, period) * radiansPerEntry;

    if (! std::isfinite (turn))
        turn = 0.0;

    for (size_t m = 0; m < 4; ++m)
    {
        r.cosines[m] = std::cos (turn * (double) (m + 1));
        r.sines[m] = std::sin (turn * (double) (m + 1));
    }

    r.cosineOfFour = (float) r.cosines[3];
    r.sineOfFour = (float) r.sines[3];
    return r;
}

void HarmonicOscillator::renderPiece (float* out, float* partnerOut, int numSamples) noexcept
{
    alignas (16) std::array<float, runLength> sineSums, cosineSums;
    std::array<bool, partials> heard {};
    std::array<float, partials> factors {};

    for (size_t k = 0; k < partials; ++k)
    {
        heard[k] = gains[k] != 0.0f;
        factors[k] = gains[k] * normalisation;

        if (heard[k])
            rotationFor ((int) k);
    }

    // This oscillator's own table's reading goes to out, the other one's to the partner's.
    auto* sineDest = kind == Table::sine ? out : partnerOut;
    auto* cosineDest = kind == Table::cosine ? out : partnerOut;
    const auto startPhases = phases;

    for (int start = 0; start < numSamples; start += runLength)
    {
        const auto n = juce::jmin (runLength, numSamples - start);
        const auto steps = (n + 3) / 4;
        auto first = true;

        for (size_t k = 0; k < partials; ++k)
        {
            if (! heard[k])
                continue;

            // Each run sets off afresh from the phase the table form would have reached.
            const auto& r = rotations[k];
            const auto phase = start == 0 ? startPhases[k] : wrapPhase (startPhases[k] + increments[k] * (double) start);
            double sine, cosine;
            sineAndCosineAt (phase, sine, cosine);
            Lanes lanes;

            for (size_t m = 0; m < 4; ++m)
            {
                lanes.sines[m] = (float) (sine * r.cosines[m] + cosine * r.sines[m]);
                lanes.cosines[m] = (float) (cosine * r.cosines[m] - sine * r.sines[m]);
            }

            if (sineDest != nullptr && cosineDest != nullptr)
                turnPartialInto<true, true> (first, lanes, r.cosineOfFour, r.sineOfFour, factors[k], sineSums.data(), cosineSums.data(), steps);
            else if (sineDest != nullptr)
                turnPartialInto<true, false> (first, lanes, r.cosineOfFour, r.sineOfFour, factors[k], sineSums.data(), nullptr, steps);
            else
                turnPartialInto<false, true> (first, lanes, r.cosineOfFour, r.sineOfFour, factors[k], nullptr, cosineSums.data(), steps);

            first = false;
        }

        if (first)
        {
            std::fill (sineSums.begin(), sineSums.begin() + n, 0.0f);
            std::fill (cosineSums.begin(), cosineSums.begin() + n, 0.0f);
        }

        if (sineDest != nullptr)
            std::copy (sineSums.begin(), sineSums.begin() + n, sineDest + start);
        if (cosineDest != nullptr)
            std::copy (cosineSums.begin(), cosineSums.begin() + n, cosineDest + start);
    }

    for (size_t k = 0; k < partials; ++k)
        phases[k] = wrapPhase (startPhases[k] + increments[k] * (double) numSamples);
}

float HarmonicOscillator::renderSample() noexcept
{
    auto sum = 0.0f;

    for (int k = 0; k < numPartials; ++k)
    {
        auto& phase = phases[(size_t) k];
        phase = wrapPhase (phase + increments[(size_t) k]);

        if (gains[(size_t) k] != 0.0f)
            sum += gains[(size_t) k] * readTable (phase);
    }

    return sum * normalisation;
}

bool HarmonicOscillator::MovingSettings::isAlike (const MovingSettings& other, int numSamples) const noexcept
{
    for (size_t k = 0; k < partials; ++k)
        if (! sameOscillatorBits (gains[k], other.gains[k], numSamples))
            return false;

    return sameOscillatorBits (frequencies, other.frequencies, numSamples)
        && sameOscillatorBits (inharmonicities, other.inharmonicities, numSamples);
}

bool HarmonicOscillator::isLevelWith (const HarmonicOscillator& other) const noexcept
{
    // What followState takes over, and what decides how a block is rendered.
    if (kind != other.kind || pieceSize != other.pieceSize)
        return false;

   #if SHARDEX_OSCILLATOR_IN_SSE2
    // Sixteen bytes at a time, every bit compared, and one answer for all of them: the
    // frequency processor asks this every block.
    const auto same = [] (const void* a, const void* b) noexcept
    {
        return _mm_cmpeq_epi32 (_mm_loadu_si128 (static_cast<const __m128i*> (a)), _mm_loadu_si128 (static_cast<const __m128i*> (b)));
    };
    const auto settings = [] (const HarmonicOscillator& o) noexcept
    {
        return _mm_castps_si128 (_mm_setr_ps (o.inharmonicity, o.frequency, o.sampleRate, o.normalisation));
    };

    auto all = _mm_and_si128 (same (phases.data(), other.phases.data()), same (phases.data() + 2, other.phases.data() + 2));
    all = _mm_and_si128 (all, same (increments.data(), other.increments.data()));
    all = _mm_and_si128 (all, same (increments.data() + 2, other.increments.data() + 2));
    all = _mm_and_si128 (all, same (gains.data(), other.gains.data()));
    all = _mm_and_si128 (all, same (ratios.data(), other.ratios.data()));
    all = _mm_and_si128 (all, _mm_cmpeq_epi32 (settings (*this), settings (other)));
    return _mm_movemask_epi8 (all) == 0xffff;
   #else
    return sameOscillatorBits (phases, other.phases) && sameOscillatorBits (gains, other.gains) && sameOscillatorBits (increments, other.increments)
        && sameOscillatorBits (ratios, other.ratios) && sameOscillatorBits (inharmonicity, other.inharmonicity)
        && sameOscillatorBits (frequency, other.frequency) && sameOscillatorBits (sampleRate, other.sampleRate)
        && sameOscillatorBits (normalisation, other.normalisation);
   #endif
}

void HarmonicOscillator::followState (const HarmonicOscillator& leader) noexcept
{
    phases = leader.phases;
    gains = leader.gains;
    increments = leader.increments;
    ratios = leader.ratios;
    inharmonicity = leader.inharmonicity;
    frequency = leader.frequency;
    sampleRate = leader.sampleRate;
    normalisation = leader.normalisation;
}

std::array<bool, HarmonicOscillator::numPartials> HarmonicOscillator::takeRunGains (const MovingSettings& settings, int start,
                                                                                   int n, float* runGains, float* runNormalisations) noexcept
{
    std::array<bool, partials> heard {};
    auto anyMoves = false;

    for (size_t k = 0; k < partials; ++k)
    {
        auto* g = runGains + k * (size_t) runLength;

        if (const auto* moving = settings.gains[k])
        {
            std::copy (moving + start, moving + start + n, g);
            heard[k] = std::any_of (g, g + n, [] (float v) { return v != 0.0f; });
            anyMoves = true;
        }
        else
        {
            std::fill (g, g + n, gains[k]);
            heard[k] = gains[k] != 0.0f;
        }
    }

    if (! anyMoves)
    {
        std::fill (runNormalisations, runNormalisations + n, normalisation);
        return heard;
    }

    // As setGains works it out: from the four gains of the sample.
    const auto* g0 = runGains;
    const auto* g1 = g0 + runLength;
    const auto* g2 = g1 + runLength;
    const auto* g3 = g2 + runLength;

    for (int j = 0; j < n; ++j)
        runNormalisations[j] = 1.0f / juce::jmax (g0[j] + g1[j] + g2[j] + g3[j], 1.0f);

    setGains ({ g0[n - 1], g1[n - 1], g2[n - 1], g3[n - 1] });
    return heard;
}

// Forced inline: it runs once or twice a block, where at 16 samples a call and its set-up
// cost a share of the work.
forcedinline bool HarmonicOscillator::takeRunIncrements (const MovingSettings& settings, int start, int n, double* runIncrements) noexcept
{
    // Each sample's increments as setFrequencyAndInharmonicity leaves them: without a usable
    // rate they are all 0; the ratios move only with the inharmonicity.
    const auto* frequencies = settings.frequencies != nullptr ? settings.frequencies + start : nullptr;
    const auto* inharmonicities = settings.inharmonicities != nullptr ? settings.inharmonicities + start : nullptr;
    auto inRange = true;

    auto takeInharmonicity = [this, inharmonicities] (int j)
    {
        if (inharmonicities != nullptr && inharmonicities[j] != inharmonicity)
        {
            inharmonicity = inharmonicities[j];
            updateRatios();
            return true;
        }

        return false;
    };

    if (! (sampleRate > 0.0f))
    {
        for (int j = 0; j < n; ++j)
            takeInharmonicity (j);

        std::fill (runIncrements, runIncrements + (size_t) n * partials, 0.0);
    }
    else
    {
       #if SHARDEX_OSCILLATOR_IN_SSE2
        const auto scale = _mm_set1_ps ((float) tableSize), rate = _mm_set1_ps (sampleRate);
        const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        auto ratioRow = _mm_loadu_ps (ratios.data());
        auto outOfRange = _mm_setzero_ps();

        for (int j = 0; j < n; ++j)
        {
            if (takeInharmonicity (j))
                ratioRow = _mm_loadu_ps (ratios.data());

            const auto f = _mm_set1_ps (frequencies != nullptr ? frequencies[j] : frequency);
            const auto row = _mm_div_ps (_mm_mul_ps (_mm_mul_ps (ratioRow, f), scale), rate);
            outOfRange = _mm_or_ps (outOfRange, _mm_cmpnlt_ps (_mm_and_ps (row, magnitude), scale));
            _mm_store_pd (runIncrements + (size_t) j * partials, _mm_cvtps_pd (row));
            _mm_store_pd (runIncrements + (size_t) j * partials + 2, _mm_cvtps_pd (_mm_movehl_ps (row, row)));
        }

        inRange = _mm_movemask_ps (outOfRange) == 0;
       #else
        for (int j = 0; j < n; ++j)
        {
            takeInharmonicity (j);
            const auto f = frequencies != nullptr ? frequencies[j] : frequency;

            for (size_t k = 0; k < partials; ++k)
            {
                const auto increment = (double) (ratios[k] * f * (float) tableSize / sampleRate);
                runIncrements[(size_t) j * partials + k] = increment;
                inRange = inRange && withinOnePeriod (increment);
            }
        }
       #endif
    }

    if (frequencies != nullptr && frequencies[n - 1] != frequency)
        frequency = frequencies[n - 1];

    if (sampleRate > 0.0f)
        updateIncrements();

    return inRange;
}

void HarmonicOscillator::renderWithMovingSettings (const MovingSettings& settings, float* out, HarmonicOscillator* partner,
                                                   float* partnerOut, int numSamples) noexcept
{
    static_assert (numPartials == 4, "partials go in rows of four");

    // In three passes over runs of samples, each a tight loop: the settings of every sample,
    // as the setters take them; the phases of every partial, and the table readings of the
    // pairs with a partial heard in the run; the sums, in the order renderSample adds them.
    alignas (16) RunRows<double> runIncrements;
    alignas (16) RunRows<float> readings, partnerReadings;
    alignas (16) RunColumns<float> runGains;
    alignas (16) std::array<float, runLength> runNormalisations;
    const auto incrementsMove = settings.frequencies != nullptr || settings.inharmonicities != nullptr;
    // Gains that hold are taken as they are, without a column of them for every run.
    const auto gainsHold = std::all_of (settings.gains.begin(), settings.gains.end(), [] (const float* g) { return g == nullptr; });
    auto heardPartials = [this]
    {
        std::array<bool, partials> heard {};

        for (size_t k = 0; k < partials; ++k)
            heard[k] = gains[k] != 0.0f;

        return heard;
    };
    const auto* partnerTable = partner != nullptr ? partner->table.data() : nullptr;

    for (int start = 0; start < numSamples; start += runLength)
    {
        const auto n = juce::jmin (runLength, numSamples - start);
        const auto heard = gainsHold ? heardPartials() : takeRunGains (settings, start, n, runGains[0].data(), runNormalisations.data());
        const auto incrementsInRange = incrementsMove
                                         ? takeRunIncrements (settings, start, n, runIncrements[0].data())
                                         : std::all_of (increments.begin(), increments.end(), withinOnePeriod);
        const auto* rows = incrementsMove ? runIncrements[0].data() : increments.data();

        // A silent pair only keeps its place in time, sample by sample.
        const PairWorks work { heard[0] || heard[1] ? PairWork::read : PairWork::step,
                               heard[2] || heard[3] ? PairWork::read : PairWork::step };
        stepAndRead (table.data(), partnerTable, phases, rows, incrementsMove ? (int) partials : 0, incrementsInRange,
                     work, readings, partnerReadings, n);
        auto sum = [&] (const RunRows<float>& readingsToSum, float* dest)
        {
            if (gainsHold)
                sumWithHeldGains (readingsToSum, gains, normalisation, heard, dest, n);
            else
                sumWithMovingGains (readingsToSum, runGains, runNormalisations.data(), heard, dest, n);
        };

        sum (readings, out + start);

        if (partner != nullptr)
            sum (partnerReadings, partnerOut + start);
    }

    if (partner != nullptr)
        partner->followState (*this);
}
