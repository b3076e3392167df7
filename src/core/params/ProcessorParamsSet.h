#pragma once

#include "core/state/PresetStateManager.h"
#include "core/state/StateChangeNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvel
{
class FrozenPresetStateManager;

/**
    The "PARAMS" element of the parameter tree: one attribute per parameter, named by its ID,
    holding its real value.

    Loading sets meta parameters first, skips frozen ones, puts parameters the element does
    not name (or names with no finite number) back to their defaults, and notifies only the
    parameters whose value really changes.

    Every parameter change marks the state as changed; the piece's listeners hear of it on the
    message thread only, however the change arrived, on the instance's tick.
*/
class ProcessorParamsSet : public PresetStateManager,
                           private juce::AudioProcessorListener
{
public:
    /** The tree's parameters; a change is told on the tick, under the state lock. */
    ProcessorParamsSet (juce::AudioProcessorValueTreeState& tree, InstanceTick& tick, juce::CriticalSection& stateLock);
    ~ProcessorParamsSet() override;

    /** The frozen set, whose parameters a load skips, once it is made (none before). */
    void setFrozenSet (const FrozenPresetStateManager* frozenSet) noexcept { frozen = frozenSet; }

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;
    void addNamesRead (XmlNamesRead& names) const override;

    bool hasPendingChange() const noexcept override { return notifier.isPending(); }
    void discardPendingChange() noexcept override { notifier.discardPending(); }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    bool isFrozen (const juce::String& paramID) const;

    juce::AudioProcessorValueTreeState& tree;
    juce::AudioProcessor& processor;
    const FrozenPresetStateManager* frozen = nullptr;
    StateChangeNotifier notifier;
};
}
