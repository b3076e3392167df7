/*
 * Builds a source's 0 to 100 % gain parameter as a matrix destination and multiplies a source's
 * two channels by its normalised value. process in the header turns away bad ranges and a settled
 * 100 % before scale runs. scale uses one factor when the value is constant and per-sample values
 * from gainBuffer otherwise, keeping any given peaks in step.
 */
#include "modulation/SourceGain.h"
#include "core/params/ParamsUtils.h"
#include "modulation/SourceOutputFilter.h"

namespace qz
{
SourceGain::SourceGain (juce::AudioProcessorValueTreeState& tree, const juce::String& idPrefix,
                        const juce::String& namePrefix, const juce::String& destinationPrefix)
{
    auto* parameter = ParamsUtils::createAndAddFloatParam (tree, idPrefix + "Gain", namePrefix + "Gain",
                                                           { 0.0f, 100.0f, 0.0f, 1.0f }, " %", 0, 100.0f,
                                                           false, true, false, 1);
    gainParam = std::make_unique<ExtendedParamWithIDModulatable> (tree, parameter, destinationPrefix + "Gain");
}

void SourceGain::prepare (int blockSize)
{
    // Two channels of gain values; a negative size becomes zero, and the existing memory is kept
    // when it is large enough.
    gainBuffer.setSize (2, juce::jmax (0, blockSize), false, false, true);
}

void SourceGain::scale (float* const* channels, int startSample, int numSamples, float* peaks) noexcept
{
    gainBuffer.setNotClear();
    auto* const* gains = gainBuffer.getArrayOfWritePointers();
    // Fills each channel's gains over the range and tells whether they hold one value throughout.
    const auto constant = gainParam->getNormalisedValuesOrOne (gains, startSample, numSamples, true);

    for (int ch = 0; ch < 2; ++ch)
    {
        // At 100 %, the default, the signal stays as it is.
        if (constant && gains[ch][startSample] == 1.0f)
            continue;

        if (constant)
        {
            // A constant factor scales the known peak directly: peak 0.8 at gain 0.5 becomes 0.4.
            const auto g = gains[ch][startSample];
            juce::FloatVectorOperations::multiply (channels[ch] + startSample, g, numSamples);

            // Rounding keeps order: the largest magnitude scaled is the largest of the scaled.
            if (peaks != nullptr)
                peaks[ch] = std::abs (g) * peaks[ch];
        }
        else
        {
            juce::FloatVectorOperations::multiply (channels[ch] + startSample, gains[ch] + startSample, numSamples);

            if (peaks != nullptr)
                peaks[ch] = SourceOutputFilter::peakMagnitude (channels[ch] + startSample, numSamples);
        }
    }
}
}
