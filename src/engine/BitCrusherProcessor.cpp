#include "engine/BitCrusherProcessor.h"
#include "core/params/ParamsUtils.h"
#include "core/platform/Platform.h"
#include "core/PluginProcessor.h"
#include "core/ThreadRules.h"
#include "modulation/MakeModulatable.h"
#include "modulation/ModulationMatrix.h"

#include <cmath>
#include <cstring>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define SHARDEX_BITCRUSHER_SSE2 1
#else
 #define SHARDEX_BITCRUSHER_SSE2 0
#endif

namespace vec = corvel::platform::vec;

namespace
{
/** One channel of a buffer as a buffer of its own, without allocating. */
juce::AudioBuffer<float> channelView (float* samples, int numSamples) noexcept
{
    return juce::AudioBuffer<float> (&samples, 1, numSamples);
}

float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

float roundToEven (float v) noexcept { return std::nearbyint (v); }

/** Equal to the bit (so -0 and 0 differ, and a NaN equals itself). */
bool sameCrusherBits (float a, float b) noexcept { return std::memcmp (&a, &b, sizeof (float)) == 0; }

/** Samples one held value lasts at downsample d (0 to 1): 1 at 0, sr / 100 at 1. */
float holdPeriod (float d, float sampleRate) noexcept
{
    return d * d * d * (sampleRate / 100.0f - 1.0f) + 1.0f;
}

/** fillGainRamp of a ramp still fading, once retargeted. */
void fillMovingGainRamp (qz::GainRamp& ramp, float* gains, int n) noexcept
{
    // Sample k lands `remaining - 1 - k` steps short of the target while that is positive.
    const auto ramped = juce::jlimit (0, n, ramp.remaining - 1);
    const auto last = ramp.remaining - 1;
    const auto end = ramp.target;
    const auto step = ramp.step;

    for (int k = 0; k < ramped; ++k)
        gains[k] = end - step * (float) (last - k);

    for (int k = ramped; k < n; ++k)
        gains[k] = end;

    ramp.advance (n);
}

/**
    The gains a ramp gives over n samples moved on one at a time towards one target, as n
    calls of qz::advanceGainRamp would give them (the same float operations, so the same
    values), but in a loop the compiler can vectorise. Inline where it runs, three times a run
    of held drive values: the call cost more than the settled fill.
*/
forcedinline void fillGainRamp (qz::GainRamp& ramp, float target, float* gains, int n) noexcept
{
    ramp.retarget (target);

    // Settled (every run of a held drive once its fades are over), inline: the target
    // throughout, as fillMovingGainRamp's loops give it, and the ramp stays where it is.
    if (ramp.remaining == 0)
    {
        qz::shortops::fill (gains, ramp.target, n);
        ramp.advance (n);
        return;
    }

    fillMovingGainRamp (ramp, gains, n);
}

/**
    v^(1/4) for a crush amount, the same float as std::pow (v, 0.25f) but mostly without the
    call: two square roots in double are within 2^-52 of the exact root, and unless the root
    lies within 2^-29 (relative) of halfway between two floats, every library power of
    float-sized error rounds to the float it rounds to. Near halfway, and below 2^-8 (where
    the library's power is least accurate), it asks the library.
*/
float fourthRoot (float v) noexcept
{
    if (v >= 0x1p-8f && v <= 1.0f)
    {
        const auto root = std::sqrt (std::sqrt ((double) v));
        const auto below = (float) (root * (1.0 - 0x1p-29)), above = (float) (root * (1.0 + 0x1p-29));

        if (below == above)
            return below;
    }

    return std::pow (v, 0.25f);
}

#if SHARDEX_BITCRUSHER_SSE2
inline __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}

/** DriveStage::clip on four samples, operation for operation, so bit for bit the same. */
inline __m128 clip4 (__m128 v) noexcept
{
    const auto nonNegative = _mm_cmpge_ps (v, _mm_setzero_ps());
    const auto magnitude = select (nonNegative, _mm_mul_ps (_mm_set1_ps (1.99998f), v), _mm_mul_ps (_mm_set1_ps (-2.00002f), v));
    // min (c, a) is `c < a ? c : a`, which is jmin (a, c), NaN included.
    const auto a = _mm_min_ps (_mm_set1_ps (1.0e6f), magnitude);
    const auto w = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (a, _mm_set1_ps (3.0f)), a), _mm_set1_ps (6.0f)), a);
    const auto r = _mm_min_ps (_mm_set1_ps (0.99999994f), _mm_div_ps (w, _mm_add_ps (w, _mm_set1_ps (12.0f))));
    return select (nonNegative, r, _mm_xor_ps (r, _mm_set1_ps (-0.0f)));
}
#endif

/** samples[i] = clip (clip (samples[i])). */
void clipTwice (float* samples, int n) noexcept
{
    int i = 0;
#if SHARDEX_BITCRUSHER_SSE2
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (samples + i, clip4 (clip4 (_mm_loadu_ps (samples + i))));
#endif
    for (; i < n; ++i)
        samples[i] = DriveStage::clip (DriveStage::clip (samples[i]));
}

/** samples[i] = x * clean[i] + wet[i] * clip (clip (x * input[i])), x = samples[i]. */
void mixDriven (float* samples, const float* input, const float* clean, const float* wet, int n) noexcept
{
    int i = 0;
#if SHARDEX_BITCRUSHER_SSE2
    for (; i + 4 <= n; i += 4)
    {
        const auto x = _mm_loadu_ps (samples + i);
        const auto clipped = clip4 (clip4 (_mm_mul_ps (x, _mm_loadu_ps (input + i))));
        _mm_storeu_ps (samples + i, _mm_add_ps (_mm_mul_ps (x, _mm_loadu_ps (clean + i)),
                                                _mm_mul_ps (_mm_loadu_ps (wet + i), clipped)));
    }
#endif
    for (; i < n; ++i)
    {
        const auto x = samples[i];
        samples[i] = x * clean[i] + wet[i] * DriveStage::clip (DriveStage::clip (x * input[i]));
    }
}

/** mixDriven with each gain held for the block: the same operations, so the same bits. */
void mixDrivenHeld (float* samples, int n, float input, float clean, float wet) noexcept
{
    int i = 0;
#if SHARDEX_BITCRUSHER_SSE2
    const auto inputGain = _mm_set1_ps (input), cleanGain = _mm_set1_ps (clean), wetGain = _mm_set1_ps (wet);

    for (; i + 4 <= n; i += 4)
    {
        const auto x = _mm_loadu_ps (samples + i);
        const auto clipped = clip4 (clip4 (_mm_mul_ps (x, inputGain)));
        _mm_storeu_ps (samples + i, _mm_add_ps (_mm_mul_ps (x, cleanGain), _mm_mul_ps (wetGain, clipped)));
    }
#endif
    for (; i < n; ++i)
    {
        const auto x = samples[i];
        samples[i] = x * clean + wet * DriveStage::clip (DriveStage::clip (x * input));
    }
}

/** True when clamp01 (values[i]) == p for every i. */
bool allClampTo (const float* values, int n, float p) noexcept
{
    int i = 0;
    auto same = true;
#if SHARDEX_BITCRUSHER_SSE2
    // min (1, max (0, v)) is clamp01 (v) to the bit: max (0, v) is `0 > v ? 0 : v` and
    // min (1, x) `1 < x ? 1 : x`, so -0 and a NaN pass through both as they do there.
    const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), held = _mm_set1_ps (p);
    auto lanesSame = _mm_cmpeq_ps (zero, zero);

    for (; i + 4 <= n; i += 4)
        lanesSame = _mm_and_ps (lanesSame, _mm_cmpeq_ps (_mm_min_ps (one, _mm_max_ps (zero, _mm_loadu_ps (values + i))), held));

    same = _mm_movemask_ps (lanesSame) == 15;
#endif
    for (; same && i < n; ++i)
        same = clamp01 (values[i]) == p;

    return same;
}

/** v scaled by a settled gain as qz::applyGainRamp scales it: a gain of 0 clears. */
inline float scaledBy (float v, float gain) noexcept { return gain == 0.0f ? 0.0f : v * gain; }

/**
    The drive stage with its three gains settled, in one pass:
    samples[i] = x * clean + clip (clip (x * input)) * wet, each scaling as applyGainRamp does.
*/
void mixSettled (float* samples, int n, float input, float clean, float wet) noexcept
{
    int i = 0;
#if SHARDEX_BITCRUSHER_SSE2
    const auto inputGain = _mm_set1_ps (input), cleanGain = _mm_set1_ps (clean), wetGain = _mm_set1_ps (wet);
    // All ones where the gain multiplies, zero where it clears.
    const auto inputKept = _mm_cmpneq_ps (inputGain, _mm_setzero_ps());
    const auto cleanKept = _mm_cmpneq_ps (cleanGain, _mm_setzero_ps());
    const auto wetKept = _mm_cmpneq_ps (wetGain, _mm_setzero_ps());

    for (; i + 4 <= n; i += 4)
    {
        const auto x = _mm_loadu_ps (samples + i);
        const auto clipped = clip4 (clip4 (_mm_and_ps (inputKept, _mm_mul_ps (x, inputGain))));
        _mm_storeu_ps (samples + i, _mm_add_ps (_mm_and_ps (cleanKept, _mm_mul_ps (x, cleanGain)),
                                                _mm_and_ps (wetKept, _mm_mul_ps (clipped, wetGain))));
    }
#endif
    for (; i < n; ++i)
    {
        const auto x = samples[i];
        samples[i] = scaledBy (x, clean) + scaledBy (DriveStage::clip (DriveStage::clip (scaledBy (x, input))), wet);
    }
}

#if SHARDEX_BITCRUSHER_SSE2
/** std::nearbyint (v * q) / q on four samples (round half to even, the sign of zero kept). */
inline __m128 quantise4 (__m128 v, __m128 q) noexcept
{
    const auto scaled = _mm_mul_ps (v, q);
    const auto signBit = _mm_set1_ps (-0.0f);
    // Below 2^23 the conversion rounds to even; from there on every float is whole already.
    const auto small = _mm_cmplt_ps (_mm_andnot_ps (signBit, scaled), _mm_set1_ps (8388608.0f));
    const auto rounded = _mm_or_ps (_mm_cvtepi32_ps (_mm_cvtps_epi32 (scaled)), _mm_and_ps (signBit, scaled));
    return _mm_div_ps (select (small, rounded, scaled), q);
}
#endif

/** x[i] = round (x[i] * q) / q, with one q for the block. */
void quantise (float* x, int n, float q) noexcept
{
    int i = 0;
#if SHARDEX_BITCRUSHER_SSE2
    const auto qs = _mm_set1_ps (q);

    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (x + i, quantise4 (_mm_loadu_ps (x + i), qs));
#endif
    for (; i < n; ++i)
        x[i] = roundToEven (x[i] * q) / q;
}

// Forced inline, as the other block steps of this file marked so: each runs once or twice a
// block, where at 16 samples a call and its set-up cost a share of the work.
/** x[i] = round (x[i] * q[i]) / q[i]. */
forcedinline void quantise (float* x, int n, const float* q) noexcept
{
    int i = 0;
#if SHARDEX_BITCRUSHER_SSE2
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (x + i, quantise4 (_mm_loadu_ps (x + i), _mm_loadu_ps (q + i)));
#endif
    for (; i < n; ++i)
        x[i] = roundToEven (x[i] * q[i]) / q[i];
}
}

//==============================================================================
float DriveStage::clip (float v) noexcept
{
    // The input is bounded so the cubic cannot overflow into inf / inf, and the result kept
    // below 1 where float rounding would reach it.
    const auto a = juce::jmin (v >= 0.0f ? 1.99998f * v : -2.00002f * v, 1.0e6f);
    const auto w = ((a + 3.0f) * a + 6.0f) * a;
    const auto r = juce::jmin (w / (w + 12.0f), 0.99999994f);
    return v >= 0.0f ? r : -r;
}

void DriveStage::setDrive (float p) noexcept
{
    drive = p;
    driveGain = std::exp2 (4.0f * p);
    dryGain = 1.0f - p;
}

void DriveStage::prepare (int blockSize)
{
    jassert (! corvel::threadrules::isAudioThread());

    if (scratch.getNumChannels() != 1 || scratchCapacity < blockSize)
    {
        scratchCapacity = 2 * blockSize;
        scratch.setSize (1, scratchCapacity);
        scratch.clear();
    }
}

void DriveStage::processConstant (float* samples, int numSamples, float driveValue) noexcept
{
    const auto p = clamp01 (driveValue);

    if (p != drive)
        setDrive (p);

    auto dry = channelView (samples, numSamples);

    // No drive and nothing fading: the clipped copy would be scaled to nothing.
    if (p == 0.0f && wetRamp.isSettledAt (0.0f) && driveRamp.isSettledAt (driveGain))
    {
        qz::applyGainRamp (dryRamp, dry, numSamples, dryGain);
        return;
    }

    if (numSamples > scratchCapacity)
    {
        jassertfalse; // more than prepared for: the owner works in prepared-size pieces
        return;
    }

    if (driveRamp.isSettledAt (driveGain) && dryRamp.isSettledAt (dryGain) && wetRamp.isSettledAt (p))
    {
        mixSettled (samples, numSamples, driveGain, dryGain, p);
        return;
    }

    auto* clipped = scratch.getWritePointer (0);
    vec::copy (clipped, samples, numSamples);
    qz::applyGainRamp (driveRamp, scratch, numSamples, driveGain);

    clipTwice (clipped, numSamples);

    qz::applyGainRamp (dryRamp, dry, numSamples, dryGain);
    qz::applyGainRamp (wetRamp, scratch, numSamples, p);
    vec::add (samples, clipped, numSamples);
}

void DriveStage::processVarying (float* samples, const float* driveValues, int numSamples) noexcept
{
    runVarying (samples, driveValues, numSamples);
}

forcedinline void DriveStage::runVarying (float* samples, const float* driveValues, int numSamples) noexcept
{
    // The gains are worked out per run of equal drive values (where the ramps move
    // linearly), then the clipper runs over the chunk in vector steps.
    constexpr int chunk = 64;

    // One held drive with every fade over (a step sequencer's usual block): the runs below
    // would fill each gain with its ramp's target (which == the drive's gain, but may be the
    // other zero) and only settle the ramps again.
    if (numSamples > 0)
    {
        const auto p = clamp01 (driveValues[0]);

        if (p == drive && driveRamp.isSettledAt (driveGain) && dryRamp.isSettledAt (dryGain) && wetRamp.isSettledAt (p))
        {
            if (allClampTo (driveValues, numSamples, p))
            {
                mixDrivenHeld (samples, numSamples, driveRamp.target, dryRamp.target, wetRamp.target);
                driveRamp.advance (numSamples);
                wetRamp.advance (numSamples);
                dryRamp.advance (numSamples);
                return;
            }
        }
    }

    float inputGains[chunk], cleanGains[chunk], wetGains[chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto length = juce::jmin (chunk, numSamples - start);
        const auto* values = driveValues + start;

        for (int i = 0; i < length;)
        {
            const auto p = clamp01 (values[i]);

            if (p != drive)
                setDrive (p);

            auto end = i + 1;

            while (end < length && clamp01 (values[end]) == p)
                ++end;

            fillGainRamp (driveRamp, driveGain, inputGains + i, end - i);
            fillGainRamp (wetRamp, p, wetGains + i, end - i);
            fillGainRamp (dryRamp, dryGain, cleanGains + i, end - i);
            i = end;
        }

        mixDriven (samples + start, inputGains, cleanGains, wetGains, length);
    }
}

//==============================================================================
BitCrusherProcessor::BitCrusherProcessor (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix)
    : parameters (processor.getParameterTree())
{
    // The switch shows as a bypass: on (1) reads "Off".
    activeParameter = qz::ParamsUtils::createAndAddBoolParam (parameters, activeId, "Bitcrush Bypass", true,
                                                              "On", "Off", false, true, 1);
    activeReader = qz::NormalisedValueReader (activeParameter);

    drive = makeModulatable (matrix, driveId, "Bitcrush Drive", 0, 0.0f, "Bitcrush > Drive");
    crush = makeModulatable (matrix, crushId, "Bitcrush Crush", 0, 0.0f, "Bitcrush > Crush");
    downsample = makeModulatable (matrix, downsampleId, "Bitcrush Downsamp", 0, 0.0f, "Bitcrush > Downsamp");
    dryWet = makeModulatable (matrix, dryWetId, "Bitcrush Dry / Wet", 1, 100.0f, "Bitcrush > Dry / Wet");
}

BitCrusherProcessor::~BitCrusherProcessor() = default;

std::unique_ptr<qz::ExtendedParamWithIDModulatable> BitCrusherProcessor::makeModulatable (qz::ModulationMatrix& matrix,
                                                                                        const juce::String& id,
                                                                                        const juce::String& name, int decimals,
                                                                                        float defaultValue,
                                                                                        const juce::String& destinationName)
{
    auto* parameter = qz::ParamsUtils::createAndAddFloatParam (parameters, id, name, juce::NormalisableRange<float> (0.0f, 100.0f),
                                                               " %", decimals, defaultValue, false, true, false, 1);
    return qz::makeModulatable (parameters, matrix, parameter, destinationName);
}

float BitCrusherProcessor::movingQuantiser (float crushAmount) noexcept
{
    return std::exp2 (24.0f - 22.999f * fourthRoot (clamp01 (crushAmount))) * 0.5f;
}

bool BitCrusherProcessor::isActive() const noexcept
{
    return activeParameter != nullptr && isSwitchedOn (activeParameter->getValue());
}

//==============================================================================
void BitCrusherProcessor::prepare (double newSampleRate, int newNumChannels, int blockSize)
{
    jassert (! corvel::threadrules::isAudioThread());

    sampleRate = (float) juce::jmax (1.0, newSampleRate);
    numChannels = newNumChannels;
    blockSize = juce::jmax (1, blockSize);

    if (blockSize > preparedSize)
    {
        for (auto* b : { &mixBuffer, &driveBuffer, &controlBuffer, &quantiserBuffer, &dryCopy })
            b->setSize (2, blockSize, false, false, true);

        preparedSize = blockSize;
    }

    for (auto& stage : driveStages)
        stage.prepare (preparedSize);

    for (auto& hold : holdStates)
    {
        hold.held = 0.0f;
        hold.counter = 1.0f;
    }
}

void BitCrusherProcessor::processBlock (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    if (numSamples <= 0)
        return;

    if (preparedSize <= 0)
    {
        jassertfalse; // processBlock before prepare
        return;
    }

    if (numSamples <= preparedSize)
    {
        processPiece (buffer, numSamples);
        return;
    }

    // A view onto the host's memory (no allocation up to 32 channels); it loses the buffer's
    // clear mark, which only costs a shortcut.
    for (int start = 0; start < numSamples; start += preparedSize)
    {
        const auto length = juce::jmin (preparedSize, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processPiece (piece, length);
    }
}

void BitCrusherProcessor::processPiece (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const auto channels = juce::jmin (buffer.getNumChannels(), juce::jlimit (1, 2, numChannels));
    // isActive's reading, without the range's mapping redone every block.
    const auto active = activeParameter != nullptr && isSwitchedOn (activeReader.read());

    enableRamp.setTarget (active ? 1.0f : 0.0f);

    // The stages run up to the sample where the fade-out ends and stand still from there on,
    // whatever the host's block size: the samples after it pass as they are, which is what
    // the off block gives (it adds no latency).
    numSamples = enableRamp.samplesToProcess (numSamples);

    if (numSamples == 0)
    {
        enableRamp.jumpToTarget();
        return;
    }

    // The input, for the blends: the block adds no latency, so it is already lined up with
    // the processed signal.
    if (buffer.hasBeenCleared())
        dryCopy.clear();
    else
        for (int c = 0; c < 2; ++c)
        {
            if (c < channels)
                vec::copy (dryCopy.getWritePointer (c), buffer.getReadPointer (c), numSamples);
            else
                vec::clear (dryCopy.getWritePointer (c), numSamples);
        }

    processDrive (buffer, channels, numSamples);
    processCrush (buffer, channels, numSamples);
    processDownsample (buffer, channels, numSamples);
    blendDryWet (buffer, channels, numSamples);
    qz::blendEnable (buffer, dryCopy, channels, numSamples, enableRamp, mixBuffer.getWritePointer (0));
}

// The stages' constant paths take a settled control's first value only: the reads write no
// more of it.
forcedinline void BitCrusherProcessor::processDrive (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    auto* const* values = driveBuffer.getArrayOfWritePointers();
    const auto constant = drive->getNormalisedValuesOrOne (values, 0, numSamples, true);

    for (int c = 0; c < channels; ++c)
    {
        auto& stage = driveStages[(size_t) c];

        if (constant)
            stage.processConstant (buffer.getWritePointer (c), numSamples, values[c][0]);
        else
            stage.runVarying (buffer.getWritePointer (c), values[c], numSamples);
    }
}

forcedinline void BitCrusherProcessor::processCrush (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    auto* const* values = controlBuffer.getArrayOfWritePointers();
    const auto constant = crush->getNormalisedValuesOrOne (values, 0, numSamples, true);

    for (int c = 0; c < channels; ++c)
    {
        auto* x = buffer.getWritePointer (c);
        auto& state = crushStates[(size_t) c];

        if (constant)
        {
            const auto bits = 24.0f - 23.0f * std::pow (clamp01 (values[c][0]), 0.25f);

            if (bits != state.bits)
            {
                state.bits = bits;
                state.quantiser = std::exp2 (bits) * 0.5f;
            }

            quantise (x, numSamples, state.quantiser);
        }
        else
        {
            // A modulation source usually gives both channels the same values, and may hold
            // a value: each distinct value is turned into a quantiser once.
            const auto* v = values[c];

            if (c > 0 && std::memcmp (v, values[0], sizeof (float) * (size_t) numSamples) == 0)
            {
                quantise (x, numSamples, quantiserBuffer.getReadPointer (0));
                continue;
            }

            auto* q = quantiserBuffer.getWritePointer (c);
            auto lastValue = v[0];
            auto lastQ = movingQuantiser (lastValue);

            for (int i = 0; i < numSamples; ++i)
            {
                if (! sameCrusherBits (v[i], lastValue))
                {
                    lastValue = v[i];
                    lastQ = movingQuantiser (lastValue);
                }

                q[i] = lastQ;
            }

            quantise (x, numSamples, q);
        }
    }
}

forcedinline void BitCrusherProcessor::processDownsample (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    auto* const* values = controlBuffer.getArrayOfWritePointers();
    const auto constant = downsample->getNormalisedValuesOrOne (values, 0, numSamples, true);

    // The counter restarts at the hold period (samples per held value) when it runs out, so a
    // held value lasts ceil (period) samples.
    for (int c = 0; c < channels; ++c)
    {
        auto* x = buffer.getWritePointer (c);
        auto& hold = holdStates[(size_t) c];

        if (constant)
        {
            const auto period = holdPeriod (clamp01 (values[c][0]), sampleRate);

            if (period == 1.0f && hold.counter <= 1.0f)
            {
                // Every sample passes.
                hold.counter = 1.0f;
                hold.held = x[numSamples - 1];
                continue;
            }

            for (int i = 0; i < numSamples; ++i)
            {
                hold.counter -= 1.0f;

                if (hold.counter <= 0.0f)
                {
                    hold.counter = period;
                    hold.held = x[i];
                }
                else
                {
                    x[i] = hold.held;
                }
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                hold.counter -= 1.0f;

                if (hold.counter <= 0.0f)
                {
                    hold.counter = holdPeriod (clamp01 (values[c][i]), sampleRate);
                    hold.held = x[i];
                }
                else
                {
                    x[i] = hold.held;
                }
            }
        }
    }
}

forcedinline void BitCrusherProcessor::blendDryWet (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    auto* const* amounts = mixBuffer.getArrayOfWritePointers();
    const auto constant = dryWet->getNormalisedValuesOrOne (amounts, 0, numSamples, true);
    qz::blendWithDry (buffer, dryCopy, channels, numSamples, amounts, constant);
}
