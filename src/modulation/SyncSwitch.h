#pragma once

#include "core/params/ExtendedParamWithID.h"
#include "modulation/SyncedRate.h"

#include <array>

namespace corvel
{
class PluginProcessor;
}

namespace qz
{
/** A FreeRate notification: the free rate is known from the start, not only once audio
    runs, so a sync switch before the first block keeps the knob's speed. */
void takeFreeRate (std::array<SyncedRate, 2>& rates, float hz) noexcept;

/** A SyncedPeriod notification, likewise for a switch back to free before the next block. */
void takeSyncedPeriod (std::array<SyncedRate, 2>& rates, float index) noexcept;

/**
    What an LFO or step sequencer does when its "SyncOrFree" parameter changes: switches both
    channels' rates keeping the speed, then writes the new speed back into its FreeRate and
    SyncedPeriod parameters, so the knobs show what plays.

    The write-back happens only when the mode really changed: the notification every source
    sends itself at construction, or a preset restating the mode, must not pull the rates off
    their values. A frozen parameter keeps its value. Under Reason nothing is written back.

    Keeping the speed belongs to a change of the switch alone. An undo or a redo puts back the
    rates the step recorded with the switch, one value after the other in an order of JUCE's
    choosing: the switch then writes nothing, and the rates run at whatever the parameters
    hold (a load and the A/B switch set the rates after the switch, which has no last word).
*/
class SyncSwitch
{
public:
    SyncSwitch (corvel::PluginProcessor& processor, std::array<SyncedRate, 2>& rates,
                ExtendedParamWithID& freeRate, ExtendedParamWithID& syncedPeriod,
                bool writePeriodOnlyWhenDifferent);

    /** The SyncOrFree parameter's new value (sync from 0.5 on). */
    void apply (float syncOrFreeValue);

private:
    bool isFrozen (const ExtendedParamWithID& parameter) const;
    /** True inside an undo or a redo of the processor's history (asked on the message thread
        only, where the history moves). */
    bool isHistoryMoving() const;
    void takeRateParameters (bool synced);

    corvel::PluginProcessor& processor;
    std::array<SyncedRate, 2>& rates;
    ExtendedParamWithID& freeRate;
    ExtendedParamWithID& syncedPeriod;
    const bool writePeriodOnlyWhenDifferent;
    // Asked once: identifying the host reads the executable's path.
    const bool hostIsReason;
};
}
