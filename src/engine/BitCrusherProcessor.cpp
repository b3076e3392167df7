#include "engine/BitCrusherProcessor.h"
#include "core/params/ParamsUtils.h"
#include "core/platform/Platform.h"
#include "core/PluginProcessor.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/RateParameters.h"

#include <cmath>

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

/** Samples one held value lasts at downsample d (0 to 1): 1 at 0, sr / 100 at 1. */
float holdPeriod (float d, float sampleRate) noexcept
{
    return d * d * d * (sampleRate / 100.0f - 1.0f) + 1.0f;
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

    auto* clipped = scratch.getWritePointer (0);
    vec::copy (clipped, samples, numSamples);
    qz::applyGainRamp (driveRamp, scratch, numSamples, driveGain);

    for (int i = 0; i < numSamples; ++i)
        clipped[i] = clip (clip (clipped[i]));

    qz::applyGainRamp (dryRamp, dry, numSamples, dryGain);
    qz::applyGainRamp (wetRamp, scratch, numSamples, p);
    vec::add (samples, clipped, numSamples);
}

void DriveStage::processVarying (float* samples, const float* driveValues, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto p = clamp01 (driveValues[i]);

        if (p != drive)
            setDrive (p);

        const auto inputGain = qz::advanceGainRamp (driveRamp, driveGain);
        const auto wetGain = qz::advanceGainRamp (wetRamp, p);
        const auto cleanGain = qz::advanceGainRamp (dryRamp, dryGain);
        const auto x = samples[i];

        samples[i] = x * cleanGain + wetGain * clip (clip (x * inputGain));
    }
}

//==============================================================================
BitCrusherProcessor::BitCrusherProcessor (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix)
    : parameters (processor.getParameterTree())
{
    // The switch shows as a bypass: on (1) reads "Off".
    activeParameter = qz::ParamsUtils::createAndAddBoolParam (parameters, activeId, "Bitcrush Bypass", true,
                                                              "On", "Off", false, true, 1);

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

std::array<qz::ExtendedParamWithIDModulatable*, 4> BitCrusherProcessor::getModulatableParameters() const noexcept
{
    return { drive.get(), crush.get(), downsample.get(), dryWet.get() };
}

bool BitCrusherProcessor::isActive() const noexcept
{
    return activeParameter != nullptr && activeParameter->getValue() >= 0.5f;
}

//==============================================================================
void BitCrusherProcessor::prepare (double newSampleRate, int newNumChannels, int blockSize)
{
    sampleRate = (float) juce::jmax (1.0, newSampleRate);
    numChannels = newNumChannels;
    blockSize = juce::jmax (1, blockSize);

    if (blockSize > preparedSize)
    {
        for (auto* b : { &mixBuffer, &driveBuffer, &controlBuffer, &dryCopy })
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
    const auto active = isActive();

    enableRamp.setTarget (active ? 1.0f : 0.0f);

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

    const auto rampWasDone = enableRamp.atTarget;

    if (active || ! rampWasDone)
    {
        processDrive (buffer, channels, numSamples);
        processCrush (buffer, channels, numSamples);
        processDownsample (buffer, channels, numSamples);
        blendDryWet (buffer, channels, numSamples);
    }

    enableRamp.fill (mixBuffer.getWritePointer (0), numSamples);
    blendEnable (buffer, channels, numSamples, rampWasDone);
}

void BitCrusherProcessor::processDrive (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    auto* const* values = driveBuffer.getArrayOfWritePointers();
    const auto constant = drive->getNormalisedValuesBlock (values, 0, numSamples, true);

    for (int c = 0; c < channels; ++c)
    {
        auto& stage = driveStages[(size_t) c];

        if (constant)
            stage.processConstant (buffer.getWritePointer (c), numSamples, values[c][0]);
        else
            stage.processVarying (buffer.getWritePointer (c), values[c], numSamples);
    }
}

void BitCrusherProcessor::processCrush (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    auto* const* values = controlBuffer.getArrayOfWritePointers();
    const auto constant = crush->getNormalisedValuesBlock (values, 0, numSamples, true);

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

            const auto q = state.quantiser;

            for (int i = 0; i < numSamples; ++i)
                x[i] = roundToEven (x[i] * q) / q;
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto q = std::exp2 (24.0f - 22.999f * std::pow (clamp01 (values[c][i]), 0.25f)) * 0.5f;
                x[i] = roundToEven (x[i] * q) / q;
            }
        }
    }
}

void BitCrusherProcessor::processDownsample (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    auto* const* values = controlBuffer.getArrayOfWritePointers();
    const auto constant = downsample->getNormalisedValuesBlock (values, 0, numSamples, true);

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

void BitCrusherProcessor::blendDryWet (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    auto* const* amounts = mixBuffer.getArrayOfWritePointers();
    const auto constant = dryWet->getNormalisedValuesBlock (amounts, 0, numSamples, true);
    qz::blendWithDry (buffer, dryCopy, channels, numSamples, amounts, constant);
}

void BitCrusherProcessor::blendEnable (juce::AudioBuffer<float>& buffer, int channels, int numSamples, bool rampWasDone) noexcept
{
    qz::blendEnable (buffer, dryCopy, channels, numSamples, mixBuffer.getReadPointer (0), rampWasDone, enableRamp.target);
}
