#include "modulation/SourceOutputFilter.h"
#include "modulation/ShortOps.h"

#include <algorithm>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_SOURCE_FILTER_IN_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_SOURCE_FILTER_IN_SSE2 0
#endif

namespace qz
{
void SourceOutputFilter::setSampleRate (float sampleRate)
{
    // The cut-off must stay below Nyquist: at absurdly low rates the filter would turn unstable.
    const auto rate = juce::jmax (1.0f, sampleRate);

    if (rate == preparedRate)
        return;

    const auto cutOff = juce::jmin (1000.0f, rate * 0.45f);
    const auto coefficients = juce::dsp::IIR::Coefficients<float>::makeFirstOrderLowPass (rate, cutOff);
    const auto* raw = coefficients->getRawCoefficients();  // b0, b1, a1, normalised by a0
    b0 = raw[0];
    b1 = raw[1];
    a1 = raw[2];
    preparedRate = rate;
}

void SourceOutputFilter::finishBlock (float* samples, int numSamples) noexcept
{
    juce::dsp::util::snapToZero (state);
    juce::FloatVectorOperations::clip (samples, samples, -1.0f, 1.0f, numSamples);
}

void SourceOutputFilter::process (float* samples, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    if (hasRate())
        for (int i = 0; i < numSamples; ++i)
            samples[i] = step (samples[i]);

    finishBlock (samples, numSamples);
}

void SourceOutputFilter::processPair (SourceOutputFilter& first, float* firstSamples,
                                      SourceOutputFilter& second, float* secondSamples, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    if (! (first.hasRate() && second.hasRate()))
    {
        first.process (firstSamples, numSamples);
        second.process (secondSamples, numSamples);
        return;
    }

    // Local copies: the samples written could otherwise alias the states.
    auto a = first, b = second;

    for (int i = 0; i < numSamples; ++i)
    {
        firstSamples[i] = a.step (firstSamples[i]);
        secondSamples[i] = b.step (secondSamples[i]);
    }

    first.state = a.state;
    second.state = b.state;
    first.finishBlock (firstSamples, numSamples);
    second.finishBlock (secondSamples, numSamples);
}

float SourceOutputFilter::peakMagnitude (const float* samples, int numSamples) noexcept
{
    auto peak = 0.0f;
    int i = 0;

   #if SHARDEX_SOURCE_FILTER_IN_SSE2
    if (numSamples >= 4)
    {
        const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        auto peaks = _mm_setzero_ps();

        for (; i + 4 <= numSamples; i += 4)
            peaks = _mm_max_ps (peaks, _mm_and_ps (_mm_loadu_ps (samples + i), magnitude));

        peaks = _mm_max_ps (peaks, _mm_movehl_ps (peaks, peaks));
        peaks = _mm_max_ss (peaks, _mm_shuffle_ps (peaks, peaks, 1));
        peak = _mm_cvtss_f32 (peaks);
    }
   #endif

    for (; i < numSamples; ++i)
        peak = juce::jmax (peak, std::abs (samples[i]));

    return peak;
}

// Forced inline, as the other block steps of this file marked so: each runs once or twice a
// block, where at 16 samples a call and its set-up cost a share of the work.
forcedinline bool SourceOutputFilter::fillIfSettled (float* samples, int numSamples, float* peak) noexcept
{
    const auto value = samples[0];
    int i = 1;

   #if SHARDEX_SOURCE_FILTER_IN_SSE2
    const auto pattern = _mm_castps_si128 (_mm_set1_ps (value));

    for (; i + 4 <= numSamples; i += 4)
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (samples + i)), pattern)) != 0xffff)
            return false;
   #endif

    for (; i < numSamples; ++i)
        if (! sameBits (samples[i], value))
            return false;

    if (! isSettledAt (value))
        return false;

    // Every step from here gives this output and leaves the state as it is.
    auto copy = *this;
    const auto output = copy.step (value);
    const auto clipped = std::min (std::max (output, -1.0f), 1.0f);
    shortops::fill (samples, clipped, numSamples);

    if (peak != nullptr)
        *peak = std::abs (clipped);

    juce::dsp::util::snapToZero (state);
    return true;
}

#if SHARDEX_SOURCE_FILTER_IN_SSE2
namespace
{
/** One step of four recursions, one per lane: the operations of step, in its order, then the
    clip to -1..1 (jlimit's result, without a branch). */
inline __m128 stepLanes (__m128 input, __m128& state, __m128 b0, __m128 b1, __m128 a1) noexcept
{
    const auto output = _mm_add_ps (_mm_mul_ps (input, b0), state);
    state = _mm_sub_ps (_mm_mul_ps (input, b1), _mm_mul_ps (output, a1));
    return _mm_min_ps (_mm_set1_ps (1.0f), _mm_max_ps (_mm_set1_ps (-1.0f), output));
}

/** Groups of four lanes, one job per lane, each lane's filter given by its coefficients and
    state; a group short of four jobs repeats its first job in the empty lanes, which then
    compute and store exactly what that job's own lane does. */
template <int Groups>
struct LaneGroups
{
    static constexpr int lanes = 4 * Groups;

    /** The lanes' arrays hold at least `lanes` values, aligned to 16 bytes. */
    LaneGroups (float* const* laneSamples, const float* b0s, const float* b1s, const float* a1s,
                const float* states) noexcept
        : samples (laneSamples)
    {
        magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));

        for (int g = 0; g < Groups; ++g)
        {
            b0[g] = _mm_load_ps (b0s + 4 * g);
            b1[g] = _mm_load_ps (b1s + 4 * g);
            a1[g] = _mm_load_ps (a1s + 4 * g);
            state[g] = _mm_load_ps (states + 4 * g);
            peak[g] = _mm_setzero_ps();
        }
    }

    /** Keeps each lane's largest magnitude, for the display. */
    void notePeak (int g, __m128 x) noexcept { peak[g] = _mm_max_ps (peak[g], _mm_and_ps (x, magnitude)); }

    /** Four samples of every lane, from sample i on. */
    void runFour (int i) noexcept
    {
        for (int g = 0; g < Groups; ++g)
        {
            float* const* p = samples + 4 * g;
            auto x0 = _mm_loadu_ps (p[0] + i), x1 = _mm_loadu_ps (p[1] + i);
            auto x2 = _mm_loadu_ps (p[2] + i), x3 = _mm_loadu_ps (p[3] + i);
            _MM_TRANSPOSE4_PS (x0, x1, x2, x3);  // now xk holds sample i + k of each lane
            x0 = stepLanes (x0, state[g], b0[g], b1[g], a1[g]);
            x1 = stepLanes (x1, state[g], b0[g], b1[g], a1[g]);
            x2 = stepLanes (x2, state[g], b0[g], b1[g], a1[g]);
            x3 = stepLanes (x3, state[g], b0[g], b1[g], a1[g]);
            notePeak (g, x0);
            notePeak (g, x1);
            notePeak (g, x2);
            notePeak (g, x3);
            _MM_TRANSPOSE4_PS (x0, x1, x2, x3);
            _mm_storeu_ps (p[0] + i, x0);
            _mm_storeu_ps (p[1] + i, x1);
            _mm_storeu_ps (p[2] + i, x2);
            _mm_storeu_ps (p[3] + i, x3);
        }
    }

    /** Sample i of every lane. */
    void runOne (int i) noexcept
    {
        for (int g = 0; g < Groups; ++g)
        {
            float* const* p = samples + 4 * g;
            alignas (16) float out[4];
            const auto x = stepLanes (_mm_setr_ps (p[0][i], p[1][i], p[2][i], p[3][i]), state[g], b0[g], b1[g], a1[g]);
            notePeak (g, x);
            _mm_store_ps (out, x);

            for (int l = 0; l < 4; ++l)
                p[l][i] = out[l];
        }
    }

    void storeStates (float* states, float* peaks) const noexcept
    {
        for (int g = 0; g < Groups; ++g)
        {
            _mm_storeu_ps (states + 4 * g, state[g]);
            _mm_storeu_ps (peaks + 4 * g, peak[g]);
        }
    }

    float* const* samples;  // lanes of them
    static constexpr auto numGroups = static_cast<std::size_t> (Groups);
    __m128 b0[numGroups], b1[numGroups], a1[numGroups], state[numGroups], peak[numGroups];
    __m128 magnitude;
};

template <int Groups>
void runLaneGroups (float* const* laneSamples, int numSamples, const float* b0s, const float* b1s,
                    const float* a1s, float* states, float* peaks) noexcept
{
    LaneGroups<Groups> groups (laneSamples, b0s, b1s, a1s, states);
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
        groups.runFour (i);

    for (; i < numSamples; ++i)
        groups.runOne (i);

    groups.storeStates (states, peaks);
}
}
#endif

forcedinline void SourceOutputFilter::processLanes (Job* jobs, int numJobs, int numSamples) noexcept
{
   #if SHARDEX_SOURCE_FILTER_IN_SSE2
    constexpr int widest = 8;
    alignas (16) float b0s[widest], b1s[widest], a1s[widest], states[widest], peaks[widest];
    float* samples[widest];
    const auto lanes = numJobs > 4 ? 8 : 4;

    // Job j in lane j; the empty lanes of a group repeat the group's first job.
    for (int l = 0; l < lanes; ++l)
    {
        const auto& job = jobs[l < numJobs ? l : 4 * (l / 4)];
        const auto& filter = *job.filter;
        samples[l] = job.samples;
        b0s[l] = filter.b0;
        b1s[l] = filter.b1;
        a1s[l] = filter.a1;
        states[l] = filter.state;
    }

    if (numJobs > 4)
        runLaneGroups<2> (samples, numSamples, b0s, b1s, a1s, states, peaks);
    else
        runLaneGroups<1> (samples, numSamples, b0s, b1s, a1s, states, peaks);

    for (int j = 0; j < numJobs; ++j)
    {
        if (jobs[j].peak != nullptr)
            *jobs[j].peak = peaks[j];

        jobs[j].filter->state = states[j];
        juce::dsp::util::snapToZero (jobs[j].filter->state);
    }
   #else
    for (int j = 0; j < numJobs; ++j)
    {
        jobs[j].filter->process (jobs[j].samples, numSamples);

        if (jobs[j].peak != nullptr)
            *jobs[j].peak = peakMagnitude (jobs[j].samples, numSamples);
    }
   #endif
}

void SourceOutputFilter::processMany (Job* jobs, int numJobs, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    // Settled jobs are done here; the others move to the front.
    int running = 0;

    for (int j = 0; j < numJobs; ++j)
    {
        // A block whose first two values differ (an LFO's, every block) is not one value:
        // decided without the call.
        const auto* samples = jobs[j].samples;
        const auto moving = numSamples > 1 && ! sameBits (samples[0], samples[1]);

        if (moving || ! jobs[j].filter->fillIfSettled (jobs[j].samples, numSamples, jobs[j].peak))
            jobs[running++] = jobs[j];
    }

    constexpr int widest = 8;

    for (int first = 0; first < running; first += widest)
        processLanes (jobs + first, juce::jmin (widest, running - first), numSamples);
}
}
