#include "modulation/ModulationSource.h"

namespace qz
{
namespace
{
float peakMagnitude (const float* samples, int numSamples) noexcept
{
    if (numSamples == 1)
        return std::abs (samples[0]);

    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    return juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
}
}

ModulationSource::ModulationSource (const juce::String& sourceName, const juce::String& sourceDisplayName)
    : name (sourceName), displayName (sourceDisplayName)
{
}

void ModulationSource::processBlock (int startSample, int numSamples) noexcept
{
    if (numSamples < 1 || startSample < 0)
        return;

    // The host's blocks reach the engine in pieces no longer than the prepared size. Growing
    // here would allocate on the audio thread and still leave the kinds' own work buffers
    // too short, so a longer range is refused and leaves the display as it was.
    const auto fits = output.getNumChannels() >= 2 && output.getNumSamples() >= startSample + numSamples;
    jassert (fits);

    if (! fits)
        return;

    output.setNotClear();
    process (output.getArrayOfWritePointers(), startSample, numSamples, 2);

    displayRight.exchange (peakMagnitude (output.getReadPointer (1, startSample), numSamples));
    displayLeft.exchange (peakMagnitude (output.getReadPointer (0, startSample), numSamples));
}
}
