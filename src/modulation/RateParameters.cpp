/*
 * Creates the three rate controls of an LFO or sequencer in the tree, in the order the host lists
 * them. These are a sync/free switch that starts at free, a free rate from 0 to 20 Hz with default
 * 2.0, and an integer synced period from 0 to 32 labelled by getSyncedPeriodLabels. The rate and
 * the period become matrix destinations named after destinationPrefix.
 */
#include "modulation/RateParameters.h"
#include "core/params/ParamsUtils.h"
#include "modulation/MakeModulatable.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/SyncedRate.h"

namespace qz
{
void RateParameters::createRateParameters (juce::AudioProcessorValueTreeState& tree, ModulationMatrix& matrix,
                                          const juce::String& id, const juce::String& label,
                                          const juce::String& destinationPrefix)
{
    syncOrFree = ParamsUtils::createAndAddBoolParam (tree, id + syncOrFreeSuffix, label + "Sync Or Free", false,
                                                     "free", "sync", true, true, 1);
    // The reader is built only after the switch exists, since it reads that parameter.
    syncOrFreeReader = NormalisedValueReader (syncOrFree);
    freeRate = makeModulatable (tree, matrix,
                                ParamsUtils::createAndAddFloatParam (tree, id + "FreeRate", label + "Free Rate",
                                                                     { 0.0f, 20.0f, 0.0f, 0.30102998f }, " Hz", 2, 2.0f,
                                                                     false, true, false, 1),
                                destinationPrefix + "Free Rate");
    syncedPeriod = makeModulatable (tree, matrix,
                                    ParamsUtils::createAndAddIntParam (tree, id + "SyncedPeriod", label + "Synced Period",
                                                                       0, 32, 1, 19, getSyncedPeriodLabels(), {}, false, true, 1),
                                    destinationPrefix + "Synced Period");
}
}
