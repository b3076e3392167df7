#include "engine/FilterKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <typeinfo>

namespace
{
/** Whether two runs of values hold the same bits, and so give the same coefficients. */
bool sameKernelBits (const float* a, const float* b, int count) noexcept
{
    return a == b || std::memcmp (a, b, sizeof (float) * (size_t) count) == 0;
}
}

//==============================================================================
void LadderCoefficients::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    inverseSampleRate = newSampleRate > 0.0f ? 1.0f / newSampleRate : 0.0f;
    setCutoff (requestedCutoff, true);
}

bool LadderCoefficients::setCutoff (float frequencyHz, bool force) noexcept
{
    if (frequencyHz == requestedCutoff && ! force)
        return false;

    requestedCutoff = frequencyHz;
    cutoff = corvel::safeCutoff (frequencyHz, sampleRate);
    updateStage();
    return true;
}

bool LadderCoefficients::setResonance (float amount) noexcept
{
    amount = corvel::safeResonance (amount);

    if (amount == resonance)
        return false;

    resonance = amount;
    k = 3.99999f * amount;
    inputGain = 1.0f / (1.0f + k);
    outputGain = squareOutputGain ? (1.0f + k) * (1.0f + k) : 1.0f + k;
    return true;
}

void LadderCoefficients::updateStage() noexcept
{
    const auto t2 = 2.0f * std::tan (inverseSampleRate * 3.1415927f * cutoff);
    const auto reciprocal = 1.0f / (t2 + 2.0f);
    G = t2 * reciprocal;
    B = (t2 - 2.0f) * reciprocal;
}

//==============================================================================
void LadderTrack::fill (const float* cutoffs, const float* resonances, int count, float lowestCutoff,
                        const LadderCoefficients& settings, bool highPass) noexcept
{
    fillEntries (cutoffs, resonances, count, lowestCutoff, settings, highPass);
}

// Forced inline, as the other block steps of this file marked so: each runs once or twice a
// block, where at 16 samples a call and its set-up cost a share of the work.
forcedinline void LadderTrack::fillEntries (const float* cutoffs, const float* resonances, int count, float lowestCutoff,
                                            const LadderCoefficients& settings, bool highPass) noexcept
{
    jassert (count <= capacity);
    const auto angleScale = settings.inverseSampleRate * 3.1415927f;
    const auto highest = settings.sampleRate > 0.0f ? corvel::maximumCutoffRatio * settings.sampleRate
                                                    : std::numeric_limits<float>::infinity();
    // P = G or 1 - G, as sign * G + offset, which rounds the same.
    const auto sign = highPass ? -1.0f : 1.0f, offset = highPass ? 1.0f : 0.0f;
    // The output gain (1 + k) times 1 + k or 1, as 1 + squaring k, which rounds the same.
    const auto squaring = settings.squareOutputGain ? 1.0f : 0.0f;

    // The same expressions as LadderCoefficients and LadderFilter::updateStage, in the same
    // order, so that each entry rounds as they do; the limits of juce::jmax and corvel::safeCutoff
    // (NaN included) written as selects. In loops of one width of number each, which the
    // compiler vectorises (the resonance's by hand); B holds the pre-warp's angle, then its
    // tangent, on the way.
    for (int j = 0; j < count; ++j)
    {
        const auto held = cutoffs[j] < lowestCutoff ? lowestCutoff : cutoffs[j];
        const auto atLeastMinimum = held >= corvel::minimumCutoff ? held : corvel::minimumCutoff;
        B[j] = angleScale * (atLeastMinimum > highest ? highest : atLeastMinimum);
    }

    int first = 0;

   #if SHARDEX_FILTER_LANES_SSE2
    // corvel::safeResonance four at a time: the smaller of r and 1 (1 for a NaN), kept where r
    // is above 0 (never for a NaN), else 0.
    for (; first + 4 <= count; first += 4)
    {
        const auto r = _mm_loadu_ps (resonances + first);
        const auto limited = _mm_and_ps (_mm_cmpgt_ps (r, _mm_setzero_ps()), _mm_min_ps (r, _mm_set1_ps (1.0f)));
        _mm_store_ps (k + first, _mm_mul_ps (_mm_set1_ps (3.99999f), limited));
    }
   #endif

    for (int j = first; j < count; ++j)
        k[j] = 3.99999f * corvel::safeResonance (resonances[j]);

    for (int j = 0; j < count; ++j)
        B[j] = prewarpTangent (B[j]);

    for (int j = 0; j < count; ++j)
    {
        const auto t2 = 2.0f * B[j];
        const auto reciprocal = 1.0f / (t2 + 2.0f);
        const auto G = t2 * reciprocal;
        const auto b = (t2 - 2.0f) * reciprocal;
        const auto p = sign * G + offset;
        const auto p2 = p * p;
        const auto p4 = p2 * p2;
        const auto feedback = k[j];

        P[j] = p;
        P2[j] = p2;
        P3[j] = p2 * p;
        P4[j] = p4;
        B[j] = b;
        Gb[j] = G * (1.0f - b);
        normaliser[j] = 1.0f / (1.0f + feedback * p4);
        inputGain[j] = 1.0f / (1.0f + feedback);
        outputGain[j] = (1.0f + feedback) * (1.0f + squaring * feedback);
    }
}

//==============================================================================
namespace
{
void setRow (LadderStep::Row& row, float input, float s1, float s2, float s3, float s4) noexcept
{
    row[0] = input;
    row[1] = s1;
    row[2] = s2;
    row[3] = s3;
    row[4] = s4;
}
}

void LadderStep::fill (const LadderStage& c) noexcept
{
    // Written out weight by weight: partly filled arrays read back as vectors would wait for
    // their stores. All in weights of (x, s1, s2, s3, s4), x the sample before the input gain.
    const auto P = c.P, q = c.q;

    // The output y = (P^4 in + q (P^3 s1 + P^2 s2 + P s3 + s4)) / (1 + k P^4).
    const auto n = c.normaliser;
    const auto y0 = c.P4 * n * c.inputGain, y1 = q * c.P3 * n, y2 = q * c.P2 * n, y3 = q * P * n, y4 = q * n;

    // The solved input u = in - k y, and the stages' outputs t_n = P t_(n-1) + q s_n.
    const auto u0 = c.inputGain - c.k * y0, u1 = -c.k * y1, u2 = -c.k * y2, u3 = -c.k * y3, u4 = -c.k * y4;
    const auto a0 = P * u0, a1 = P * u1 + q, a2 = P * u2, a3 = P * u3, a4 = P * u4;
    const auto b0 = P * a0, b1 = P * a1, b2 = P * a2 + q, b3 = P * a3, b4 = P * a4;
    const auto c0 = P * b0, c1 = P * b1, c2 = P * b2, c3 = P * b3 + q, c4 = P * b4;

    const auto g = c.outputGain, Gb = c.Gb, B = c.B;
    setRow (output, g * y0, g * y1, g * y2, g * y3, g * y4);
    setRow (stage1, Gb * u0, Gb * u1 - B, Gb * u2, Gb * u3, Gb * u4);
    setRow (stage2, Gb * a0, Gb * a1, Gb * a2 - B, Gb * a3, Gb * a4);
    setRow (stage3, Gb * b0, Gb * b1, Gb * b2, Gb * b3 - B, Gb * b4);
    setRow (stage4, Gb * c0, Gb * c1, Gb * c2, Gb * c3, Gb * c4 - B);
}

//==============================================================================
#if defined (__SSE2__) || defined (_M_X64)
namespace
{
/** corvel::SoftSaturation of two channels, lane by lane, each with its own drives. */
struct SaturationPair
{
    SaturationPair (const corvel::SoftSaturation& a, const corvel::SoftSaturation& b) noexcept
        : positiveDrive (_mm_setr_ps (a.positiveDrive, b.positiveDrive, 0.0f, 0.0f)),
          negativeDrive (_mm_setr_ps (-a.negativeDrive, -b.negativeDrive, 0.0f, 0.0f))
    {
    }

    __m128 operator() (__m128 x) const noexcept
    {
        return corvel::SoftSaturation::lanes (x, positiveDrive, negativeDrive);
    }

    __m128 positiveDrive, negativeDrive;
};

/** Two ladders' steps side by side in the two low lanes of SSE registers: the left channel's
    in lane 0, the right's in lane 1. Each lane does exactly what LadderStep does, in the same
    order, so each channel's output is the same bit for bit as with its own step. */
/** Two channels' ladder states side by side: lane 0 the first, lane 1 the second. */
inline void loadStateLanes (__m128 (&s)[4], const float (&a)[4], const float (&b)[4]) noexcept
{
    for (int n = 0; n < 4; ++n)
        s[n] = _mm_setr_ps (a[n], b[n], 0.0f, 0.0f);
}

inline void storeStateLanes (const __m128 (&s)[4], float (&a)[4], float (&b)[4]) noexcept
{
    for (int n = 0; n < 4; ++n)
    {
        float lanes[4];
        _mm_storeu_ps (lanes, s[n]);
        a[n] = lanes[0];
        b[n] = lanes[1];
    }
}

struct LadderStepPair
{
    LadderStepPair (const LadderStep& a, const LadderStep& b) noexcept
        : saturate (a.saturate, b.saturate)
    {
        const LadderStep::Row* rowsA[] = { &a.output, &a.stage1, &a.stage2, &a.stage3, &a.stage4 };
        const LadderStep::Row* rowsB[] = { &b.output, &b.stage1, &b.stage2, &b.stage3, &b.stage4 };

        for (int r = 0; r < 5; ++r)
            for (int j = 0; j < 5; ++j)
                weights[r][j] = _mm_setr_ps ((*rowsA[r])[j], (*rowsB[r])[j], 0.0f, 0.0f);
    }

    static __m128 weigh (const __m128 (&w)[5], __m128 in, const __m128 (&s)[4]) noexcept
    {
        const auto early = _mm_add_ps (_mm_add_ps (_mm_mul_ps (w[0], in), _mm_mul_ps (w[2], s[1])), _mm_mul_ps (w[4], s[3]));
        return _mm_add_ps (early, _mm_add_ps (_mm_mul_ps (w[1], s[0]), _mm_mul_ps (w[3], s[2])));
    }

    void run (float* left, float* right, float (&a)[4], float (&b)[4], int numSamples) const noexcept
    {
        __m128 s[4];

        loadStateLanes (s, a, b);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto in = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
            const auto y = weigh (weights[0], in, s);
            const auto next1 = weigh (weights[1], in, s), next2 = weigh (weights[2], in, s);
            const auto next3 = weigh (weights[3], in, s), next4 = weigh (weights[4], in, s);
            s[0] = saturate (next1);
            s[1] = next2;
            s[2] = saturate (next3);
            s[3] = next4;

            _mm_store_ss (left + i, y);
            _mm_store_ss (right + i, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
        }

        storeStateLanes (s, a, b);
    }

    __m128 weights[5][5];
    SaturationPair saturate;
};

/** Where a track's entry of a frame lies for each lane: the two channels' entries side by side,
    or one entry both channels share. */
enum class TrackLayout { interleaved, shared };

/** LadderFilter::step of two channels side by side, lane 0 the first, lane 1 the second, with
    each sample's coefficients from a track. Each lane does exactly what step does, in the same
    order, so each channel gets the same bits as alone; but for the multiplications by q, +-1,
    which are exact, so adding q x is written as adding or taking off x. */
template <bool lowPass, TrackLayout layout>
void runTrackPair (const LadderTrack& t, const SaturationPair& saturate,
                   float* __restrict left, float* __restrict right, float (&a)[4], float (&b)[4], int numFrames) noexcept
{
    __m128 s[4];

    loadStateLanes (s, a, b);

    auto pair = [] (const float* entries, int frame) noexcept
    {
        if constexpr (layout == TrackLayout::shared)
            return _mm_load1_ps (entries + frame);
        else
            return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (entries + 2 * frame)));
    };

    auto plusQ = [] (__m128 x, __m128 y) noexcept { return lowPass ? _mm_add_ps (x, y) : _mm_sub_ps (x, y); };

    for (int i = 0; i < numFrames; ++i)
    {
        const auto P = pair (t.P, i), P2 = pair (t.P2, i), P3 = pair (t.P3, i), P4 = pair (t.P4, i);
        const auto Gb = pair (t.Gb, i), B = pair (t.B, i);

        const auto in = _mm_mul_ps (pair (t.inputGain, i), _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i)));
        const auto early = plusQ (_mm_mul_ps (P4, in), _mm_add_ps (_mm_mul_ps (P2, s[1]), s[3]));
        const auto y = _mm_mul_ps (plusQ (early, _mm_add_ps (_mm_mul_ps (P3, s[0]), _mm_mul_ps (P, s[2]))), pair (t.normaliser, i));
        const auto u = _mm_sub_ps (in, _mm_mul_ps (pair (t.k, i), y));

        const auto t1 = plusQ (_mm_mul_ps (P, u), s[0]);
        const auto t2 = plusQ (_mm_mul_ps (P2, u), _mm_add_ps (_mm_mul_ps (P, s[0]), s[1]));
        const auto t3 = plusQ (_mm_mul_ps (P3, u), _mm_add_ps (_mm_add_ps (_mm_mul_ps (P2, s[0]), _mm_mul_ps (P, s[1])), s[2]));

        s[0] = saturate (_mm_sub_ps (_mm_mul_ps (Gb, u), _mm_mul_ps (B, s[0])));
        s[1] = _mm_sub_ps (_mm_mul_ps (Gb, t1), _mm_mul_ps (B, s[1]));
        s[2] = saturate (_mm_sub_ps (_mm_mul_ps (Gb, t2), _mm_mul_ps (B, s[2])));
        s[3] = _mm_sub_ps (_mm_mul_ps (Gb, t3), _mm_mul_ps (B, s[3]));

        const auto out = _mm_mul_ps (y, pair (t.outputGain, i));
        _mm_store_ss (left + i, out);
        _mm_store_ss (right + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    storeStateLanes (s, a, b);
}

template <TrackLayout layout>
void runTrackPair (bool lowPass, const LadderTrack& t, const SaturationPair& saturate,
                   float* left, float* right, float (&a)[4], float (&b)[4], int numFrames) noexcept
{
    if (lowPass)
        runTrackPair<true, layout> (t, saturate, left, right, a, b, numFrames);
    else
        runTrackPair<false, layout> (t, saturate, left, right, a, b, numFrames);
}
}
 #define SHARDEX_LADDER_PAIR_SSE2 1
#else
 #define SHARDEX_LADDER_PAIR_SSE2 0
#endif

//==============================================================================
namespace
{
/** The filter as a ladder, if it is one of the two. Asks its exact type: a cast across the
    ladder's two bases would search the class tree and compare names, at a cost near that of
    filtering a short block. */
forcedinline LadderFilter* asLadder (corvel::CorvelFilter& filter) noexcept
{
    const auto& type = typeid (filter);

    if (type == typeid (ShardexLowPassFilter) || type == typeid (ShardexHiPassFilter))
        return static_cast<LadderFilter*> (&filter);

    return nullptr;
}
}

LadderFilter::LadderFilter (Kind kindToUse, bool squareOutputGain) : kind (kindToUse)
{
    coefficients.squareOutputGain = squareOutputGain;
    updateStage();
}

void LadderFilter::prepare (int, float sampleRate)
{
    settle();

    if (sampleRate != coefficients.sampleRate)
    {
        coefficients.setSampleRate (sampleRate);
        updateStage();
    }

    reset();
}

void LadderFilter::reset()
{
    std::fill (std::begin (state), std::end (state), 0.0f);
}

void LadderFilter::setCutoff (float frequencyHz, bool force) noexcept
{
    settle();

    if (coefficients.setCutoff (frequencyHz, force))
        updateStage();
}

void LadderFilter::setResonance (float amount) noexcept
{
    settle();

    if (coefficients.setResonance (amount))
        updateStage();
}

void LadderFilter::updateStage() noexcept
{
    const auto G = coefficients.G;
    stage.P = kind == Kind::lowPass ? G : 1.0f - G;
    stage.q = kind == Kind::lowPass ? 1.0f : -1.0f;
    stage.P2 = stage.P * stage.P;
    stage.P3 = stage.P2 * stage.P;
    stage.P4 = stage.P2 * stage.P2;
    stage.B = coefficients.B;
    stage.Gb = G * (1.0f - coefficients.B);
    stage.k = coefficients.k;
    stage.normaliser = 1.0f / (1.0f + coefficients.k * stage.P4);
    stage.inputGain = coefficients.inputGain;
    stage.outputGain = coefficients.outputGain;

    // Set up only when a block needs it: a moving cutoff would renew it every sample.
    blockStepStale = true;
}

const LadderStep& LadderFilter::getBlockStep() noexcept
{
    settle();

    if (blockStepStale)
    {
        blockStep.fill (stage);
        blockStepStale = false;
    }

    return blockStep;
}

float LadderFilter::processSample (float x) noexcept
{
    settle();
    return step (stage, blockStep.saturate, x, state);
}

float LadderFilter::step (const LadderStage& c, const corvel::SoftSaturation& saturate, float x, float (&s)[4]) noexcept
{
    // The saturated states last, as they are the last to be ready; every stage's output is
    // taken straight from u rather than from the stage before.
    const auto in = c.inputGain * x;
    const auto y = ((c.P4 * in + c.q * (c.P2 * s[1] + s[3])) + c.q * (c.P3 * s[0] + c.P * s[2])) * c.normaliser;
    const auto u = in - c.k * y;

    const auto t1 = c.P * u + c.q * s[0];
    const auto t2 = c.P2 * u + c.q * (c.P * s[0] + s[1]);
    const auto t3 = c.P3 * u + c.q * ((c.P2 * s[0] + c.P * s[1]) + s[2]);

    s[0] = saturate (c.Gb * u - c.B * s[0]);
    s[1] = c.Gb * t1 - c.B * s[1];
    s[2] = saturate (c.Gb * t2 - c.B * s[2]);
    s[3] = c.Gb * t3 - c.B * s[3];

    return y * c.outputGain;
}

void LadderFilter::settleOn (float cutoff, float resonance, float lowestCutoff) noexcept
{
    // Only the last settings count: settling on them from the coefficients of any earlier
    // ones gives the same numbers.
    pendingSettings = { juce::jmax (cutoff, lowestCutoff), resonance, true };
}

void LadderFilter::settleOnPending() noexcept
{
    pendingSettings.pending = false;
    coefficients.setCutoff (pendingSettings.cutoff, false);
    coefficients.setResonance (pendingSettings.resonance);
    updateStage();
}

const LadderCoefficients& LadderFilter::getCoefficients() noexcept
{
    settle();
    return coefficients;
}

bool LadderFilter::sharesSettingsWith (const LadderFilter& other) const noexcept
{
    return kind == other.kind && coefficients.sampleRate == other.coefficients.sampleRate
        && coefficients.squareOutputGain == other.coefficients.squareOutputGain;
}

// A moving cutoff takes each sample's coefficients from the track, filled for a run of samples
// at once, instead of setting them up one sample at a time.
bool LadderFilter::processFollowing (float* __restrict samples, const float* cutoffs, const float* resonances, int numSamples,
                                     float lowestCutoff) noexcept
{
    if (numSamples <= 0)
        return true;

    const auto q = kind == Kind::lowPass ? 1.0f : -1.0f;
    const auto& saturate = blockStep.saturate;
    float s[4] = { state[0], state[1], state[2], state[3] };

    for (int done = 0; done < numSamples;)
    {
        const auto n = juce::jmin (LadderTrack::capacity, numSamples - done);
        track.fillEntries (cutoffs + done, resonances + done, n, lowestCutoff, coefficients, kind == Kind::highPass);

        for (int j = 0; j < n; ++j)
        {
            const LadderStage c { track.P[j], track.P2[j], track.P3[j], track.P4[j], q, track.Gb[j], track.B[j],
                                  track.k[j], track.normaliser[j], track.inputGain[j], track.outputGain[j] };
            samples[done + j] = step (c, saturate, samples[done + j], s);
        }

        done += n;
    }

    std::copy (std::begin (s), std::end (s), std::begin (state));
    settleOn (cutoffs[numSamples - 1], resonances[numSamples - 1], lowestCutoff);
    return true;
}

// The samples never alias the filters' states: __restrict lets the compiler keep the states in
// registers across the stores of the samples, off the path from one sample to the next.
bool LadderFilter::processFollowingPair (corvel::CorvelFilter& other, float* __restrict samples, float* __restrict otherSamples,
                                         const float* const* cutoffs, const float* const* resonances, int numSamples,
                                         float lowestCutoff) noexcept
{
    auto* otherLadder = asLadder (other);

    if (otherLadder == nullptr || otherLadder == this || ! sharesSettingsWith (*otherLadder))
        return false;

    if (numSamples <= 0)
        return true;

    auto& b = *otherLadder;
    float sa[4] = { state[0], state[1], state[2], state[3] };
    float sb[4] = { b.state[0], b.state[1], b.state[2], b.state[3] };
   #if SHARDEX_LADDER_PAIR_SSE2
    const SaturationPair saturate (blockStep.saturate, b.blockStep.saturate);
   #else
    const auto q = kind == Kind::lowPass ? 1.0f : -1.0f;
   #endif

    // Channels that follow the same settings, as a modulation source usually gives them, share
    // one entry a frame: the same numbers for both, worked out once.
    const auto shared = sameKernelBits (cutoffs[0], cutoffs[1], numSamples) && sameKernelBits (resonances[0], resonances[1], numSamples);
    const auto framesPerRun = shared ? LadderTrack::capacity : LadderTrack::capacity / 2;

    for (int done = 0; done < numSamples;)
    {
        const auto n = juce::jmin (framesPerRun, numSamples - done);

        if (shared)
        {
            track.fillEntries (cutoffs[0] + done, resonances[0] + done, n, lowestCutoff, coefficients, kind == Kind::highPass);
        }
        else
        {
            for (int j = 0; j < n; ++j)
            {
                pairedCutoffs[2 * j] = cutoffs[0][done + j];
                pairedCutoffs[2 * j + 1] = cutoffs[1][done + j];
                pairedResonances[2 * j] = resonances[0][done + j];
                pairedResonances[2 * j + 1] = resonances[1][done + j];
            }

            track.fillEntries (pairedCutoffs, pairedResonances, 2 * n, lowestCutoff, coefficients, kind == Kind::highPass);
        }

       #if SHARDEX_LADDER_PAIR_SSE2
        if (shared)
            runTrackPair<TrackLayout::shared> (kind == Kind::lowPass, track, saturate, samples + done, otherSamples + done, sa, sb, n);
        else
            runTrackPair<TrackLayout::interleaved> (kind == Kind::lowPass, track, saturate, samples + done, otherSamples + done, sa, sb, n);
       #else
        for (int j = 0; j < n; ++j)
        {
            for (int lane = 0; lane < 2; ++lane)
            {
                const auto e = shared ? j : 2 * j + lane;
                const LadderStage c { track.P[e], track.P2[e], track.P3[e], track.P4[e], q, track.Gb[e], track.B[e],
                                      track.k[e], track.normaliser[e], track.inputGain[e], track.outputGain[e] };
                auto& x = (lane == 0 ? samples : otherSamples)[done + j];
                x = step (c, (lane == 0 ? blockStep : b.blockStep).saturate, x, lane == 0 ? sa : sb);
            }
        }
       #endif

        done += n;
    }

    std::copy (std::begin (sa), std::end (sa), std::begin (state));
    std::copy (std::begin (sb), std::end (sb), std::begin (b.state));
    settleOn (cutoffs[0][numSamples - 1], resonances[0][numSamples - 1], lowestCutoff);
    b.settleOn (cutoffs[1][numSamples - 1], resonances[1][numSamples - 1], lowestCutoff);
    return true;
}

void LadderFilter::process (float* samples, int numSamples) noexcept
{
    // Local copies: the samples written could otherwise alias the members, and the compiler
    // would reload them every sample.
    const auto step = getBlockStep();
    float a[4] = { state[0], state[1], state[2], state[3] };

    for (int i = 0; i < numSamples; ++i)
        samples[i] = step (samples[i], a);

    std::copy (std::begin (a), std::end (a), std::begin (state));
}

bool LadderFilter::processPairWith (corvel::CorvelFilter& other, float* samples, float* otherSamples,
                                    int numSamples) noexcept
{
    auto* otherLadder = asLadder (other);

    if (otherLadder == nullptr || otherLadder == this)
        return false;

    float a[4] = { state[0], state[1], state[2], state[3] };
    float b[4] = { otherLadder->state[0], otherLadder->state[1], otherLadder->state[2], otherLadder->state[3] };

   #if SHARDEX_LADDER_PAIR_SSE2
    const LadderStepPair pair (getBlockStep(), otherLadder->getBlockStep());
    pair.run (samples, otherSamples, a, b, numSamples);
   #else
    const auto step = getBlockStep(), otherStep = otherLadder->getBlockStep();

    for (int i = 0; i < numSamples; ++i)
    {
        samples[i] = step (samples[i], a);
        otherSamples[i] = otherStep (otherSamples[i], b);
    }
   #endif

    std::copy (std::begin (a), std::end (a), std::begin (state));
    std::copy (std::begin (b), std::end (b), std::begin (otherLadder->state));
    return true;
}

//==============================================================================
ShardexBandPassFilter::ShardexBandPassFilter()
{
    filter.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
}

void ShardexBandPassFilter::prepare (int maximumBlockSize, float newSampleRate)
{
    filter.prepare ({ (double) newSampleRate, (juce::uint32) juce::jmax (1, maximumBlockSize), 1 });

    if (newSampleRate != sampleRate)
    {
        sampleRate = newSampleRate;
        dirty = true;
    }
}

void ShardexBandPassFilter::reset()
{
    filter.reset();
}

void ShardexBandPassFilter::setCutoff (float frequencyHz, bool force) noexcept
{
    if (frequencyHz != cutoff || force)
    {
        cutoff = frequencyHz;
        dirty = true;
    }
}

void ShardexBandPassFilter::setResonance (float amount) noexcept
{
    const auto newQ = minimumQ + (maximumQ - minimumQ) * corvel::safeResonance (amount);

    if (newQ != Q)
    {
        Q = newQ;
        dirty = true;
    }
}

void ShardexBandPassFilter::updateIfDirty() noexcept
{
    // Without a sample rate the core keeps the coefficients it was built with.
    if (! dirty || sampleRate <= 0.0f)
        return;

    const auto f = corvel::safeCutoff (cutoff, sampleRate);

    if (f != filter.getCutoffFrequency())
        filter.setCutoffFrequency (f);

    if (Q != filter.getResonance())
        filter.setResonance (Q);

    dirty = false;
}

void ShardexBandPassFilter::process (float* samples, int numSamples) noexcept
{
    updateIfDirty();

    for (int i = 0; i < numSamples; ++i)
        samples[i] = saturate (samples[i]);

    for (int i = 0; i < numSamples; ++i)
        samples[i] = filter.processSample (0, samples[i]);

    filter.snapToZero();
}

bool ShardexBandPassFilter::processFollowing (float* samples, const float* cutoffs, const float* resonances,
                                              int numSamples, float lowestCutoff) noexcept
{
    for (int j = 0; j < numSamples; ++j)
    {
        ShardexBandPassFilter::setCutoff (juce::jmax (cutoffs[j], lowestCutoff), false);
        ShardexBandPassFilter::setResonance (resonances[j]);
        samples[j] = ShardexBandPassFilter::processSample (samples[j]);
    }

    return true;
}

float ShardexBandPassFilter::processSample (float sample) noexcept
{
    updateIfDirty();
    return filter.processSample (0, saturate (sample));
}
