#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"

#include <memory>

namespace qz
{
/**
    A source's output level: a modulatable 0..100 % parameter and the multiplication of the
    source's signal by it, after the raw signal is written.
*/
class SourceGain
{
public:
    /** Creates the parameter "<idPrefix>Gain" in the tree. */
    SourceGain (juce::AudioProcessorValueTreeState& tree, const juce::String& idPrefix,
                const juce::String& namePrefix, const juce::String& destinationPrefix);

    /** Sizes the gain values for blocks up to blockSize, keeping the memory when large enough. */
    void prepare (int blockSize);

    /** Scales both channels over the range. Anything but two channels, or a range beyond the
        prepared size, is left unscaled. Given each channel's largest magnitude over the range
        in `peaks`, leaves there the largest magnitude once scaled (what
        SourceOutputFilter::peakMagnitude would find). */
    void process (float* const* channels, int startSample, int numSamples, int numChannels,
                  float* peaks = nullptr) noexcept
    {
        if (numChannels != 2 || numSamples < 1 || startSample < 0 || gainBuffer.getNumSamples() < startSample + numSamples)
            return;

        // At 100 %, the default, settled and unmodulated, the signal stays as it is: every
        // block of most sources, decided without a call.
        if (float settled; gainParam->readSettledNormalisedValue (settled) && settled == 1.0f)
            return;

        scale (channels, startSample, numSamples, peaks);
    }

    std::unique_ptr<ExtendedParamWithIDModulatable> gainParam;
    juce::AudioBuffer<float> gainBuffer;

private:
    void scale (float* const* channels, int startSample, int numSamples, float* peaks) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceGain)
};
}
