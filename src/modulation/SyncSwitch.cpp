/*
 * Keeps an LFO's or step sequencer's two SyncedRate channels in line with its rate parameters. The
 * free functions pass a FreeRate or SyncedPeriod notification to both channels. SyncSwitch::apply
 * flips both channels' mode, then writes the speed now playing back into SyncedPeriod and
 * FreeRate. It skips the write-back during an undo or redo, under Reason, or for a frozen
 * parameter.
 */
#include "modulation/SyncSwitch.h"
#include "core/PluginProcessor.h"
#include "modulation/ParameterWrites.h"

namespace qz
{
void takeFreeRate (std::array<SyncedRate, 2>& rates, float hz) noexcept
{
    // A non-finite rate is dropped, so neither channel's rate becomes NaN or infinite. A synced
    // channel ignores the value anyway inside setFreeRate.
    if (! std::isfinite (hz))
        return;

    for (auto& rate : rates)
        rate.setFreeRate (hz);
}

void takeSyncedPeriod (std::array<SyncedRate, 2>& rates, float index) noexcept
{
    for (auto& rate : rates)
        rate.setPeriodFromIndex (index);
}

SyncSwitch::SyncSwitch (corvel::PluginProcessor& p, std::array<SyncedRate, 2>& r,
                        ExtendedParamWithID& free, ExtendedParamWithID& period, bool onlyWhenDifferent)
    : processor (p), rates (r), freeRate (free), syncedPeriod (period),
      writePeriodOnlyWhenDifferent (onlyWhenDifferent),
      hostIsReason (juce::PluginHostType().isReason())
{
}

bool SyncSwitch::isFrozen (const ExtendedParamWithID& parameter) const
{
    const auto* frozen = processor.getFrozenParams();
    return frozen != nullptr && frozen->isFrozen (parameter.paramID);
}

bool SyncSwitch::isHistoryMoving() const
{
    return processor.getTick().isMessageThread() && processor.getUndoManager().isPerformingUndoRedo();
}

void SyncSwitch::takeRateParameters (bool synced)
{
    // The parameter holds a 0..1 value, while the rates want hertz or a table index.
    auto realValue = [] (const ExtendedParamWithID& p) { return p.parameter->convertFrom0to1 (p.parameter->getValue()); };

    if (synced && syncedPeriod.parameter != nullptr)
        takeSyncedPeriod (rates, realValue (syncedPeriod));
    else if (! synced && freeRate.parameter != nullptr)
        takeFreeRate (rates, realValue (freeRate));
}

void SyncSwitch::apply (float value)
{
    const auto synced = value >= 0.5f;
    const auto leftChanged = rates[0].setSynced (synced);
    const auto rightChanged = rates[1].setSynced (synced);

    // Both channels were already in this mode, so nothing is written back and the rates keep their
    // values.
    if (! (leftChanged || rightChanged))
        return;

    // The rates the step recorded come back before or after the switch: each is taken as it
    // comes (the FreeRate and SyncedPeriod notifications), and nothing is written.
    if (isHistoryMoving())
    {
        takeRateParameters (synced);
        return;
    }

    if (hostIsReason)
        return;

    if (synced && ! isFrozen (syncedPeriod) && syncedPeriod.parameter != nullptr)
    {
        // Both channels switched together, so the right one's pair stands for both. A pair not in
        // the table writes the "1/4" index.
        const auto index = findSyncedPeriodIndex (rates[1].getNumerator(), rates[1].getDenominator());
        const auto& range = syncedPeriod.range;
        const auto normalised = range.convertTo0to1 (juce::jlimit (range.start, range.end, (float) index));

        // With the flag on, a value equal to the parameter's current one is not written, so its
        // listeners hear nothing.
        if (! writePeriodOnlyWhenDifferent || normalised != syncedPeriod.parameter->getValue())
        {
            syncedPeriod.parameter->setValue (normalised);
            syncedPeriod.parameter->sendValueChangedMessageToListeners (normalised);
        }
    }

    // FreeRate is written in both directions, as the hertz rate the left channel now plays.
    if (! isFrozen (freeRate))
        setParameterFromRealValue (freeRate, rates[0].getRateHz());
}
}
