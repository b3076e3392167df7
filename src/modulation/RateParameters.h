#pragma once

#include "core/params/ExtendedParamWithIDModulatable.h"
#include "core/params/NormalisedValueReader.h"

#include <memory>

namespace qz
{
class ModulationMatrix;

/** The speed controls that LFOs and step sequencers share: the free/sync switch, the free
    rate in hertz and the synced period, in that order in the host's list. The sources derive
    from it, so the controls are their own members. */
struct RateParameters
{
    juce::RangedAudioParameter* syncOrFree = nullptr;
    /** The switch's value as getValue gives it, read every block. Audio thread. */
    NormalisedValueReader syncOrFreeReader;
    std::unique_ptr<ExtendedParamWithIDModulatable> freeRate, syncedPeriod;

    static constexpr const char* syncOrFreeSuffix = "SyncOrFree";

protected:
    /** Creates "<id>SyncOrFree", "<id>FreeRate" (2 Hz) and "<id>SyncedPeriod". */
    void createRateParameters (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix, const juce::String& id,
                               const juce::String& label, const juce::String& destinationPrefix);
};}
