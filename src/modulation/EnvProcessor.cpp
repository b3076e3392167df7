#include "modulation/EnvProcessor.h"
#include "core/params/ParamsUtils.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/RateParameters.h"

namespace qz
{
namespace
{
juce::NormalisableRange<float> timeRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range (start, end);
    range.setSkewForCentre (centre);
    return range;
}
}

float EnvProcessor::attackCoefficient (float milliseconds, float sampleRate) noexcept
{
    const auto samples = milliseconds * 0.001f * sampleRate;
    return samples > 0.0f ? std::exp (-1.0f / samples) : 0.0f;
}

float EnvProcessor::releaseCoefficient (float milliseconds, float sampleRate) noexcept
{
    return std::exp (-1.0f / juce::jmax (milliseconds * 0.001f * sampleRate, 1.0f));
}

void EnvProcessor::Follower::setTimes (float attackMs, float releaseMs) noexcept
{
    if (attackMs != attackTime)
    {
        attackTime = attackMs;
        attackCoef = attackCoefficient (attackMs, sampleRate);
    }

    if (releaseMs != releaseTime)
    {
        releaseTime = releaseMs;
        releaseCoef = releaseCoefficient (releaseMs, sampleRate);
    }
}

float EnvProcessor::Follower::next (float magnitude) noexcept
{
    const auto coefficient = magnitude > envelope ? attackCoef : releaseCoef;
    envelope = (envelope - magnitude) * coefficient + magnitude;
    // A long silence would otherwise decay into denormals.
    juce::dsp::util::snapToZero (envelope);
    return envelope;
}

//==============================================================================
EnvProcessor::EnvProcessor (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix,
                            const juce::String& sourceName, const juce::String& sourceDisplayName,
                            const juce::String& idPrefix, const juce::String& namePrefix,
                            const juce::String& destinationPrefix)
    : ModulationSource (sourceName, sourceDisplayName)
{
    outputRange = 2;
    needsAudioInput = true;
    needsMidiInput = false;

    auto* attack = ParamsUtils::createAndAddFloatParam (tree, idPrefix + "Attack", namePrefix + "Attack",
                                                        timeRange (0.0f, 1000.0f, 200.0f), " ms", 0, attackDefault,
                                                        false, true, false, 1);
    attackParam = makeModulatable (tree, matrix, attack, destinationPrefix + "Attack");

    auto* release = ParamsUtils::createAndAddFloatParam (tree, idPrefix + "Release", namePrefix + "Release",
                                                         timeRange (50.0f, 5000.0f, 1000.0f), " ms", 0, releaseDefault,
                                                         false, true, false, 1);
    releaseParam = makeModulatable (tree, matrix, release, destinationPrefix + "Release");

    gain = std::make_unique<SourceGain> (tree, idPrefix, namePrefix, destinationPrefix);
    matrix.addDestination (gain->gainParam.get());
}

bool EnvProcessor::hasModulatedParameters()
{
    return isModulated (*attackParam) || isModulated (*gain->gainParam) || isModulated (*releaseParam);
}

void EnvProcessor::reset()
{
    for (auto& f : followers)
        f.envelope = 0.0f;
}

void EnvProcessor::prepare (int blockSize, float sampleRate)
{
    for (auto& f : followers)
    {
        if (sampleRate != f.sampleRate)
        {
            f.sampleRate = sampleRate;
            f.attackCoef = attackCoefficient (f.attackTime, sampleRate);
            f.releaseCoef = releaseCoefficient (f.releaseTime, sampleRate);
        }
    }

    const auto size = juce::jmax (0, blockSize);
    gain->prepare (size);
    attackBuffer.setSize (2, size, false, false, true);
    releaseBuffer.setSize (2, size, false, false, true);
    reset();
}

void EnvProcessor::process (float* const* outputs, int startSample, int numSamples, int numChannels)
{
    const auto end = startSample + numSamples;

    if (numSamples < 1 || startSample < 0 || attackBuffer.getNumSamples() < end || input.getNumChannels() == 0
        || (int) input.getNumSamples() < end)
        return;

    const auto followed = juce::jmin ((int) input.getNumChannels(), numChannels, (int) followers.size());
    auto* const* attacks = attackBuffer.getArrayOfWritePointers();
    auto* const* releases = releaseBuffer.getArrayOfWritePointers();

    // Legacy mode reads the knob positions (0..1) as milliseconds.
    const auto legacy = legacyMode.load();
    const auto attackConstant = legacy ? attackParam->getNormalisedValuesBlock (attacks, startSample, numSamples, true)
                                       : attackParam->getRealValuesBlock (attacks, startSample, numSamples, true);
    const auto releaseConstant = legacy ? releaseParam->getNormalisedValuesBlock (releases, startSample, numSamples, true)
                                        : releaseParam->getRealValuesBlock (releases, startSample, numSamples, true);
    const auto timesConstant = attackConstant && releaseConstant;

    if (timesConstant && followed == 2)
    {
        // Each envelope waits on its own last value only: both channels in one loop overlap.
        auto left = followers[0], right = followers[1];
        left.setTimes (attacks[0][startSample], releases[0][startSample]);
        right.setTimes (attacks[1][startSample], releases[1][startSample]);
        const auto* inLeft = input.getChannelPointer (0);
        const auto* inRight = input.getChannelPointer (1);
        auto* outLeft = outputs[0];
        auto* outRight = outputs[1];

        for (int i = startSample; i < end; ++i)
        {
            outLeft[i] = left.next (std::abs (inLeft[i]));
            outRight[i] = right.next (std::abs (inRight[i]));
        }

        followers[0] = left;
        followers[1] = right;
    }
    else for (int c = 0; c < followed; ++c)
    {
        auto& follower = followers[(size_t) c];
        const auto* in = input.getChannelPointer ((size_t) c);
        auto* out = outputs[c];

        if (timesConstant)
            follower.setTimes (attacks[c][startSample], releases[c][startSample]);

        for (int i = startSample; i < end; ++i)
        {
            if (! timesConstant)
                follower.setTimes (attacks[c][i], releases[c][i]);

            out[i] = follower.next (std::abs (in[i]));
        }
    }

    // Mono input: the other channels repeat the first.
    for (int c = followed; c < numChannels; ++c)
        juce::FloatVectorOperations::copy (outputs[c] + startSample, outputs[0] + startSample, numSamples);

    if (numChannels >= 2)
        gain->process (outputs, startSample, numSamples, numChannels);
}
}
