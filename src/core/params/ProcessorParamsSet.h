#pragma once

#include "core/state/PresetStateManager.h"
#include "core/state/StateChangeNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvel
{
class PluginProcessor;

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
    explicit ProcessorParamsSet (PluginProcessor& processor);
    ~ProcessorParamsSet() override;

    void saveState (juce::XmlElement& element) override;
    void loadState (const juce::XmlElement& element) override;
    void addNamesRead (XmlNamesRead& names) const override;

    bool hasPendingChange() const noexcept override { return notifier.isPending(); }
    void discardPendingChange() noexcept override { notifier.discardPending(); }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    bool isFrozen (const juce::String& paramID) const;

    PluginProcessor& processor;
    StateChangeNotifier notifier;
};
}
