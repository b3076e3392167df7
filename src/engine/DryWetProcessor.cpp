#include "engine/DryWetProcessor.h"
#include "core/midi/MidiControlDispatcher.h"
#include "core/params/ParamsUtils.h"
#include "core/params/TreeParameter.h"
#include "core/platform/Platform.h"
#include "modulation/ModulationMatrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

    for (int i = 0; i < numSamples; ++i)
        below &= (int) (std::abs (samples[i]) < threshold);

    return below != 0;
}
}

void processOutputLimiter (OutputLimiter& l, float* samples, int numSamples) noexcept
{
    // At rest and below the threshold, every sample would keep a gain of exactly 1 and the
    // state would stay as it is: the usual case costs one vectorised look at the block.
    if (l.gain == 1.0f && l.target == 1.0f && allBelow (samples, numSamples, l.threshold))
        return;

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
    : parameters (tree), parameterIds { dryId, wetId, dryBypassId, wetBypassId }
{
    // Each level is wrapped and registered right after it is made, before the switches.
    dryLevel = std::make_unique<ExtendedParamWithIDModulatable> (
        tree, createLevelParameter (dryId, namePrefix + "Dry"), destinationPrefix + "Dry");
    matrix.addDestination (dryLevel.get());

    wetLevel = std::make_unique<ExtendedParamWithIDModulatable> (
        tree, createLevelParameter (wetId, namePrefix + "Wet"), destinationPrefix + "Wet");
    matrix.addDestination (wetLevel.get());

    createToggleParameter (dryBypassId, namePrefix + "Dry Bypass", "Off", "On");
    createToggleParameter (wetBypassId, namePrefix + "Wet Bypass", "Off", "On");

    for (auto& id : parameterIds)
    {
        parameters.addParameterListener (id, this);
        parameterChanged (id, parameters.getRawParameterValue (id)->load());
    }

    // The switches only store what they read: a MIDI controller reaches them in its own block.
    corvel::MidiControlDispatcher::addAudioThreadListener (parameters, dryBypassId, this);
    corvel::MidiControlDispatcher::addAudioThreadListener (parameters, wetBypassId, this);
}

DryWetProcessor::~DryWetProcessor()
{
    corvel::MidiControlDispatcher::removeAudioThreadListener (parameters, this);

    for (auto& id : parameterIds)
        parameters.removeParameterListener (id, this);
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
    if (parameterID == parameterIds[2])
        dryMuted.store (! isSwitchedOn (newValue));
    else if (parameterID == parameterIds[3])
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

    applyLevels (dryConstant, dryGains, dryLevels, dry, numSamples);
    applyLevels (wetConstant, wetGains, wetLevels, wet, numSamples);
    addDryToWet (wet, dry, numSamples);
    limit (wet, numSamples);
}

bool DryWetProcessor::readLevels (ExtendedParamWithIDModulatable& level, juce::AudioBuffer<float>& levels, int numSamples) noexcept
{
    // The levels are read every block, so their smoothing runs on even while the signal is
    // silent.
    return level.getRealValuesBlock (levels.getArrayOfWritePointers(), 0, numSamples, true);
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

void DryWetProcessor::applyLevels (bool constant, std::array<ConversionCache, 2>& gains, juce::AudioBuffer<float>& levels,
                                   juce::AudioBuffer<float>& signal, int numSamples) noexcept
{
    if (signal.hasBeenCleared())
        return;

    // Moving levels alike in both channels (no balance splits the connections feeding them):
    // each sample's gain is worked out once, in place of the left levels, and serves both.
    if (! constant && signal.getNumChannels() == 2
        && std::memcmp (levels.getReadPointer (0), levels.getReadPointer (1), sizeof (float) * (size_t) numSamples) == 0)
    {
        auto* gainValues = levels.getWritePointer (0);

        for (int i = 0; i < numSamples; ++i)
            gainValues[i] = movingLevelToGain (gainValues[i]);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* samples = signal.getWritePointer (ch);

            for (int i = 0; i < numSamples; ++i)
                samples[i] *= gainValues[i];
        }

        return;
    }

    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
    {
        const auto* decibels = levels.getReadPointer (juce::jmin (ch, 1));
        auto* samples = signal.getWritePointer (ch);

        if (constant)
        {
            const auto gain = constantGain (gains[(size_t) juce::jmin (ch, 1)], decibels[0]);

            if (gain == 0.0f)
                vec::clear (samples, numSamples);
            else if (gain != 1.0f)
                vec::multiply (samples, gain, numSamples);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
                samples[i] *= movingLevelToGain (decibels[i]);
        }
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

void DryWetProcessor::limit (juce::AudioBuffer<float>& wet, int numSamples) noexcept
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
