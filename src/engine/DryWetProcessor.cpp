#include "engine/DryWetProcessor.h"
#include "core/midi/MidiControlDispatcher.h"
#include "core/params/ParamsUtils.h"
#include "core/params/TreeParameter.h"
#include "core/platform/Platform.h"
#include "modulation/ModulationMatrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined (__SSE2__) || defined (_M_X64) || (defined (_M_IX86_FP) && _M_IX86_FP >= 2)
 #define SHARDEX_OUTPUT_STAGE_SSE2 1
 #include <emmintrin.h>
#else
 #define SHARDEX_OUTPUT_STAGE_SSE2 0
#endif

namespace qz
{
namespace vec = corvel::platform::vec;
using Parameter = corvel::TreeParameter;
using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

//==============================================================================
namespace
{
/** True when every sample's magnitude is below the threshold (a NaN counts as not below). */
bool allBelow (const float* samples, int numSamples, float threshold) noexcept
{
    int below = 1;
    int i = 0;

   #if SHARDEX_OUTPUT_STAGE_SSE2
    // Four at a time by hand: the compiler's vector loop set itself up for longer blocks
    // than the usual ones.
    const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto limit = _mm_set1_ps (threshold);
    auto lanesBelow = _mm_castsi128_ps (_mm_set1_epi32 (-1));

    for (; i + 4 <= numSamples; i += 4)
        lanesBelow = _mm_and_ps (lanesBelow, _mm_cmplt_ps (_mm_and_ps (_mm_loadu_ps (samples + i), magnitude), limit));

    below = (int) (_mm_movemask_ps (lanesBelow) == 15);
   #endif

    for (; i < numSamples; ++i)
        below &= (int) (std::abs (samples[i]) < threshold);

    return below != 0;
}

/** True when no sample's magnitude is above the level (a NaN counts as not above). */
bool noneAbove (const float* samples, int numSamples, float level) noexcept
{
    int above = 0;

    for (int i = 0; i < numSamples; ++i)
        above |= (int) (std::abs (samples[i]) > level);

    return above == 0;
}

/** The index of the last sample at or above the threshold in magnitude, or -1. */
int lastAtOrAbove (const float* samples, int numSamples, float threshold) noexcept
{
    for (int i = numSamples - 1; i >= 0; --i)
        if (std::abs (samples[i]) >= threshold)
            return i;

    return -1;
}

/**
    Where processOutputLimiterSampleBySample would only scale the block by a gain that cannot
    move, does that and moves the hold counter as it would; returns false, changing nothing,
    elsewhere. The gain cannot move while no hold can run out inside the block (checked
    conservatively), no snap to the target is due, and either the gain sits at its target with
    no new peak in the block, or every sample stays below the threshold (NaN counting as below,
    as there).
*/
bool scaleAtHeldGain (OutputLimiter& l, float* samples, int numSamples) noexcept
{
    if (l.gain == 1.0f || l.holdCounter >= l.holdLength - numSamples)
        return false;

    const auto atTarget = l.gain == l.target;

    if (! atTarget && ! (std::abs (l.gain - l.target) > 0.0001f))
        return false;

    int last;

    if (atTarget)
    {
        if (! noneAbove (samples, numSamples, l.peak))
            return false;

        last = lastAtOrAbove (samples, numSamples, l.threshold);
    }
    else
    {
        // Off its target, a sample at or above the threshold would start an attack. allBelow
        // takes a NaN as not below, the loop as below: look again before giving up.
        last = allBelow (samples, numSamples, l.threshold) ? -1 : lastAtOrAbove (samples, numSamples, l.threshold);

        if (last >= 0)
            return false;
    }

    const auto gain = l.gain;

    for (int i = 0; i < numSamples; ++i)
        samples[i] *= gain;

    l.holdCounter = last >= 0 ? numSamples - 1 - last : l.holdCounter + numSamples;
    l.step = 0.0f;
    return true;
}
}

void processOutputLimiter (OutputLimiter& l, float* samples, int numSamples) noexcept
{
    // At rest and below the threshold, every sample would keep a gain of exactly 1 and the
    // state would stay as it is: the usual case costs one vectorised look at the block.
    if (l.gain == 1.0f && l.target == 1.0f && allBelow (samples, numSamples, l.threshold))
        return;

    if (scaleAtHeldGain (l, samples, numSamples))
        return;

    processOutputLimiterSampleBySample (l, samples, numSamples);
}

void processOutputLimiterSampleBySample (OutputLimiter& l, float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto magnitude = std::abs (samples[i]);

        if (magnitude >= l.threshold)
        {
            l.holdCounter = 0;

            if (magnitude > l.peak)
            {
                l.peak = magnitude;
                l.target = 0.99f / magnitude;
            }

            l.step = (l.target - l.gain) * l.attack;
        }
        else if (l.gain == 1.0f)
        {
            l.step = (l.target - 1.0f) * l.attack;
        }
        else if (++l.holdCounter < l.holdLength)
        {
            l.step = 0.0f;
        }
        else
        {
            // One release step after each quiet stretch of holdLength samples.
            l.holdCounter = 0;
            l.peak = l.threshold;
            l.target = 1.0f;
            l.step = (1.0f - l.gain) * l.release;
        }

        l.gain += l.step;
        samples[i] *= l.gain;

        if (l.gain != l.target && std::abs (l.gain - l.target) <= 0.0001f)
            l.gain = l.target;

        l.step = 0.0f;
    }
}

//==============================================================================
DryWetProcessor::DryWetProcessor (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix,
                                  const juce::String& dryId, const juce::String& wetId,
                                  const juce::String& dryBypassId, const juce::String& wetBypassId,
                                  const juce::String& namePrefix, const juce::String& destinationPrefix)
    : parameters (tree)
{
    // Each level is wrapped and registered right after it is made, before the switches.
    dryLevel = std::make_unique<ExtendedParamWithIDModulatable> (
        tree, createLevelParameter (dryId, namePrefix + "Dry"), destinationPrefix + "Dry");
    matrix.addDestination (dryLevel.get());

    wetLevel = std::make_unique<ExtendedParamWithIDModulatable> (
        tree, createLevelParameter (wetId, namePrefix + "Wet"), destinationPrefix + "Wet");
    matrix.addDestination (wetLevel.get());

    drySwitch = createToggleParameter (dryBypassId, namePrefix + "Dry Bypass", "Off", "On");
    wetSwitch = createToggleParameter (wetBypassId, namePrefix + "Wet Bypass", "Off", "On");

    subscription.start (parameters, *this, { dryId, wetId, dryBypassId, wetBypassId });

    // The switches only store what they read: a MIDI controller reaches them in its own block.
    corvel::MidiControlDispatcher::addAudioThreadListener (parameters, dryBypassId, this);
    corvel::MidiControlDispatcher::addAudioThreadListener (parameters, wetBypassId, this);
}

DryWetProcessor::~DryWetProcessor()
{
    corvel::MidiControlDispatcher::removeAudioThreadListener (parameters, this);
}

DryWetProcessor::Parameters DryWetProcessor::getParameters() const noexcept
{
    return { *dryLevel, *wetLevel, *drySwitch, *wetSwitch };
}

juce::RangedAudioParameter* DryWetProcessor::createLevelParameter (const juce::String& id, const juce::String& name)
{
    InfinityTextHelper texts { minimumLevel };
    auto attributes = Attributes()
                          .withLabel (" dB")
                          .withStringFromValueFunction ([texts] (float v, int) { return texts.toText (v); })
                          .withValueFromStringFunction (ParamsUtils::readTypedNumber (
                              parameters, id, [texts] (const juce::String& t) { return texts.fromText (t); }));

    return parameters.createAndAddParameter (std::make_unique<Parameter> (
        juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (minimumLevel, 18.0f), -6.0f, attributes));
}

juce::RangedAudioParameter* DryWetProcessor::createToggleParameter (const juce::String& id, const juce::String& name,
                                                                    const juce::String& offText, const juce::String& onText)
{
    ToggleTextHelper texts { offText, onText };
    auto attributes = Attributes()
                          .withLabel ({})
                          .withStringFromValueFunction ([texts] (float v, int) { return texts.toText (v); })
                          .withValueFromStringFunction ([texts] (const juce::String& t) { return texts.fromText (t); });

    return parameters.createAndAddParameter (std::make_unique<Parameter> (
        juce::ParameterID { id, 1 }, name, juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f, attributes));
}

void DryWetProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (drySwitch != nullptr && parameterID == drySwitch->paramID)
        dryMuted.store (! isSwitchedOn (newValue));
    else if (wetSwitch != nullptr && parameterID == wetSwitch->paramID)
        wetMuted.store (! isSwitchedOn (newValue));
}

//==============================================================================
float DryWetProcessor::levelToGain (float decibels) noexcept
{
    return decibels > minimumLevel ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
}

float DryWetProcessor::movingLevelToGain (float decibels) noexcept
{
    if (! (decibels > minimumLevel))
        return 0.0f;

    // 10^y = 2^(y log2 10) = 2^n 2^f with f in [0, 1): the Taylor series of e^(f ln 2) to
    // the 11th power, in double, is within 1e-9 of the exact value, so the gain rounds to
    // the float powf gives or to its neighbour. Levels stay within -48 ... +18 dB.
    const auto x = (double) (0.05f * decibels) * 3.321928094887362;
    auto n = (int) x;

    if ((double) n > x)
        --n;

    const auto f = (x - (double) n) * 0.6931471805599453;
    auto power = 1.0 / 39916800.0;

    for (const auto c : { 1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0,
                          1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 })
        power = power * f + c;

    // 2^n put together from its exponent bits: n stays within -8 ... 3.
    const auto exponentBits = (std::uint64_t) (n + 1023) << 52;
    double twoToTheN;
    std::memcpy (&twoToTheN, &exponentBits, sizeof twoToTheN);
    return (float) (power * twoToTheN);
}

void DryWetProcessor::movingLevelsToGains (float* levels, int numSamples) noexcept
{
    int i = 0;

   #if SHARDEX_OUTPUT_STAGE_SSE2
    // movingLevelToGain for two levels at once, each lane with its operations in their order
    // (double products and sums, truncation and the floor's correction, the exponent's bits):
    // the same gains to the bit.
    const auto minimum = _mm_set1_ps (minimumLevel);
    const auto tenthOfDecibel = _mm_set1_ps (0.05f);
    const auto log2Of10 = _mm_set1_pd (3.321928094887362);
    const auto ln2 = _mm_set1_pd (0.6931471805599453);
    const auto exponentBias = _mm_set1_epi32 (1023);

    for (; i + 2 <= numSamples; i += 2)
    {
        const auto decibels = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (levels + i)));
        const auto x = _mm_mul_pd (_mm_cvtps_pd (_mm_mul_ps (tenthOfDecibel, decibels)), log2Of10);

        // Truncation, then one less where that went up (negative x): the floor, as two ints.
        auto n = _mm_cvttpd_epi32 (x);
        const auto wentUp = _mm_castpd_si128 (_mm_cmpgt_pd (_mm_cvtepi32_pd (n), x));
        n = _mm_add_epi32 (n, _mm_shuffle_epi32 (wentUp, _MM_SHUFFLE (3, 3, 2, 0)));

        const auto f = _mm_mul_pd (_mm_sub_pd (x, _mm_cvtepi32_pd (n)), ln2);
        auto power = _mm_set1_pd (1.0 / 39916800.0);

        for (const auto c : { 1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0,
                              1.0 / 24.0, 1.0 / 6.0, 0.5, 1.0, 1.0 })
            power = _mm_add_pd (_mm_mul_pd (power, f), _mm_set1_pd (c));

        const auto exponents = _mm_slli_epi64 (_mm_unpacklo_epi32 (_mm_add_epi32 (n, exponentBias), _mm_setzero_si128()), 52);
        const auto gains = _mm_cvtpd_ps (_mm_mul_pd (power, _mm_castsi128_pd (exponents)));

        // Silence at or below the minimum level, NaN included.
        _mm_storel_pi (reinterpret_cast<__m64*> (levels + i), _mm_and_ps (gains, _mm_cmpgt_ps (decibels, minimum)));
    }
   #endif

    for (; i < numSamples; ++i)
        levels[i] = movingLevelToGain (levels[i]);
}

void DryWetProcessor::prepare (int maximumBlockSize)
{
    maximumBlockSize = juce::jmax (1, maximumBlockSize);

    if (maximumBlockSize > dryLevels.getNumSamples())
    {
        dryLevels.setSize (2, maximumBlockSize);
        wetLevels.setSize (2, maximumBlockSize);
    }

    preparedSize = dryLevels.getNumSamples();
}

void DryWetProcessor::process (juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, int numSamples) noexcept
{
    numSamples = juce::jmin (numSamples, wet.getNumSamples(), dry.getNumSamples());

    if (numSamples <= 0)
        return;

    if (preparedSize <= 0)
    {
        jassertfalse; // process before prepare
        return;
    }

    if (numSamples <= preparedSize)
    {
        processPiece (wet, dry, numSamples);
        return;
    }

    // Views onto the host's memory: no allocation for up to 32 channels. A view loses the
    // buffers' clear marks, which only costs the shortcuts they allow.
    for (int start = 0; start < numSamples; start += preparedSize)
    {
        const auto length = juce::jmin (preparedSize, numSamples - start);
        juce::AudioBuffer<float> wetPiece (wet.getArrayOfWritePointers(), wet.getNumChannels(), start, length);
        juce::AudioBuffer<float> dryPiece (dry.getArrayOfWritePointers(), dry.getNumChannels(), start, length);
        processPiece (wetPiece, dryPiece, length);
    }
}

void DryWetProcessor::processPiece (juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, int numSamples) noexcept
{
    applyGainRamp (dryRamp, dry, numSamples, dryMuted.load() ? 0.0f : 1.0f);
    const auto dryConstant = readLevels (*dryLevel, dryLevels, numSamples);

    applyGainRamp (wetRamp, wet, numSamples, wetMuted.load() ? 0.0f : 1.0f);
    const auto wetConstant = readLevels (*wetLevel, wetLevels, numSamples);

    // Both levels constant and both signals there (the usual case): the levels and the sum in
    // one pass, each term as the passes below would leave it.
    if (dryConstant && wetConstant && ! dry.hasBeenCleared() && ! wet.hasBeenCleared()
        && dry.getNumChannels() == wet.getNumChannels())
    {
        for (int ch = 0; ch < wet.getNumChannels(); ++ch)
        {
            const auto channel = juce::jmin (ch, 1);
            mixAtConstantGains (wet.getWritePointer (ch), dry.getReadPointer (ch), numSamples,
                                constantGain (wetGains[(size_t) channel], wetLevels.getReadPointer (channel)[0]),
                                constantGain (dryGains[(size_t) channel], dryLevels.getReadPointer (channel)[0]));
        }

        limit (wet, numSamples);
        return;
    }

    // A constant dry level under a moving wet one (a connection on the wet level): likewise.
    if (dryConstant && ! wetConstant && ! dry.hasBeenCleared() && ! wet.hasBeenCleared()
        && dry.getNumChannels() == wet.getNumChannels())
    {
        const auto wetGainRows = movingGains (wetLevels, wet.getNumChannels(), numSamples);

        for (int ch = 0; ch < wet.getNumChannels(); ++ch)
        {
            const auto channel = juce::jmin (ch, 1);
            mixAtMovingWetGains (wet.getWritePointer (ch), dry.getReadPointer (ch), numSamples, wetGainRows[(size_t) channel],
                                 constantGain (dryGains[(size_t) channel], dryLevels.getReadPointer (channel)[0]));
        }

        limit (wet, numSamples);
        return;
    }

    applyLevels (dryConstant, dryGains, dryLevels, dry, numSamples);
    applyLevels (wetConstant, wetGains, wetLevels, wet, numSamples);
    addDryToWet (wet, dry, numSamples);
    limit (wet, numSamples);
}

// Forced inline: processPiece's only calls, which the unit's growth limits may otherwise leave
// a call each.
forcedinline bool DryWetProcessor::readLevels (ExtendedParamWithIDModulatable& level, juce::AudioBuffer<float>& levels,
                                               int numSamples) noexcept
{
    // The levels are read every block, so their smoothing runs on even while the signal is
    // silent. A constant block is only ever read at its first sample.
    return level.getRealValuesOrOne (levels.getArrayOfWritePointers(), 0, numSamples, true);
}

float DryWetProcessor::constantGain (ConversionCache& cache, float decibels) noexcept
{
    return cache.get (decibels, [] (float level) { return levelToGain (level); });
}

void DryWetProcessor::mixAtConstantGains (float* wet, const float* dry, int numSamples, float wetGain, float dryGain) noexcept
{
    // A gain of 0 clears its signal and a gain of 1 leaves it as it is (x * 1 is x).
    if (wetGain == 0.0f && dryGain == 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
            wet[i] = 0.0f + 0.0f;
    }
    else if (wetGain == 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
            wet[i] = 0.0f + dry[i] * dryGain;
    }
    else if (dryGain == 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
            wet[i] = wet[i] * wetGain + 0.0f;
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            wet[i] = wet[i] * wetGain + dry[i] * dryGain;
    }
}

// Forced inline, as the other block steps of this file marked so: each runs once or twice a
// block, where at 16 samples a call and its set-up cost a share of the work.
forcedinline void DryWetProcessor::mixAtMovingWetGains (float* wet, const float* dry, int numSamples, const float* wetGains,
                                                        float dryGain) noexcept
{
    // As mixAtConstantGains: a dry gain of 0 adds a cleared signal, one of 1 leaves it as it is.
    if (dryGain == 0.0f)
    {
        for (int i = 0; i < numSamples; ++i)
            wet[i] = wet[i] * wetGains[i] + 0.0f;
    }
    else
    {
        int i = 0;

       #if SHARDEX_OUTPUT_STAGE_SSE2
        // Four at a time by hand, the same products and sum: the compiler's vector loop first
        // checked the three buffers for overlap, which cost more than a short block's work.
        const auto dryGains = _mm_set1_ps (dryGain);

        for (; i + 4 <= numSamples; i += 4)
            _mm_storeu_ps (wet + i, _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (wet + i), _mm_loadu_ps (wetGains + i)),
                                                _mm_mul_ps (_mm_loadu_ps (dry + i), dryGains)));
       #endif

        for (; i < numSamples; ++i)
            wet[i] = wet[i] * wetGains[i] + dry[i] * dryGain;
    }
}

forcedinline std::array<const float*, 2> DryWetProcessor::movingGains (juce::AudioBuffer<float>& levels, int numChannels, int numSamples) noexcept
{
    auto* first = levels.getWritePointer (0);
    auto* second = levels.getWritePointer (1);

    // Levels alike in both channels (no balance splits the connections feeding them): each
    // sample's gain is worked out once and serves both.
    const auto shared = numChannels < 2
                     || std::memcmp (first, second, sizeof (float) * (size_t) numSamples) == 0;

    movingLevelsToGains (first, numSamples);

    if (shared)
        return { first, first };

    movingLevelsToGains (second, numSamples);
    return { first, second };
}

void DryWetProcessor::applyLevels (bool constant, std::array<ConversionCache, 2>& gains, juce::AudioBuffer<float>& levels,
                                   juce::AudioBuffer<float>& signal, int numSamples) noexcept
{
    if (signal.hasBeenCleared())
        return;

    if (! constant)
    {
        // A third channel or more takes the second's gains.
        const auto rows = movingGains (levels, signal.getNumChannels(), numSamples);

        for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        {
            const auto* gainValues = rows[(size_t) juce::jmin (ch, 1)];
            auto* samples = signal.getWritePointer (ch);

            for (int i = 0; i < numSamples; ++i)
                samples[i] *= gainValues[i];
        }

        return;
    }

    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
    {
        const auto gain = constantGain (gains[(size_t) juce::jmin (ch, 1)], levels.getReadPointer (juce::jmin (ch, 1))[0]);
        auto* samples = signal.getWritePointer (ch);

        if (gain == 0.0f)
            vec::clear (samples, numSamples);
        else if (gain != 1.0f)
            vec::multiply (samples, gain, numSamples);
    }
}

void DryWetProcessor::addDryToWet (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int numSamples) noexcept
{
    if (dry.hasBeenCleared() || dry.getNumChannels() == 0)
        return;

    // A dry signal with another channel count than the output (a mono dry copy) feeds every
    // output channel from its first channel.
    const auto sameLayout = dry.getNumChannels() == wet.getNumChannels();

    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
        wet.addFrom (ch, 0, dry, sameLayout ? ch : 0, 0, numSamples);
}

forcedinline void DryWetProcessor::limit (juce::AudioBuffer<float>& wet, int numSamples) noexcept
{
    const auto channels = juce::jmin (wet.getNumChannels(), (int) limiters.size());

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& limiter = limiters[(size_t) ch];

        // Silence leaves a limiter at rest unchanged: keep the buffer's clear mark.
        if (wet.hasBeenCleared() && limiter.gain == 1.0f && limiter.target == 1.0f)
            continue;

        processOutputLimiter (limiter, wet.getWritePointer (ch), numSamples);
    }
}
}
