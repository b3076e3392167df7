#include "modulation/SyncSwitch.h"
#include "core/PluginProcessor.h"
#include "modulation/ParameterWrites.h"

namespace qz
{
void takeFreeRate (std::array<SyncedRate, 2>& rates, float hz) noexcept
{
    if (! std::isfinite (hz))
        return;

    for (auto& rate : rates)
        rate.setFreeRate (hz);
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

void SyncSwitch::apply (float value)
{
    const auto synced = value >= 0.5f;
    const auto leftChanged = rates[0].setSynced (synced);
    const auto rightChanged = rates[1].setSynced (synced);

    if (! (leftChanged || rightChanged) || hostIsReason)
        return;

    if (synced && ! isFrozen (syncedPeriod) && syncedPeriod.parameter != nullptr)
    {
        const auto index = findSyncedPeriodIndex (rates[1].getNumerator(), rates[1].getDenominator());
        const auto& range = syncedPeriod.range;
        const auto normalised = range.convertTo0to1 (juce::jlimit (range.start, range.end, (float) index));

        if (! writePeriodOnlyWhenDifferent || normalised != syncedPeriod.parameter->getValue())
        {
            syncedPeriod.parameter->setValue (normalised);
            syncedPeriod.parameter->sendValueChangedMessageToListeners (normalised);
        }
    }

    if (! isFrozen (freeRate))
        setParameterFromRealValue (freeRate, rates[0].getRateHz());
}
}
