#pragma once

#include "controls/ModulatableSliderControl.h"
#include "controls/PluginToggleControl.h"
#include "controls/SwitchWatch.h"
#include "lookandfeel/LookRole.h"

#include <memory>

class ShardexProcessor;

/**
    The output stage's panel: a horizontal slider for the level of the dry signal above one
    for the wet signal, each with its switch ("D r y", "W e t") over its top-left corner. A
    slider is greyed while its switch mutes its signal (the output stage's own test); the
    switches stay usable. The switches may move on any thread; the panel follows them on the
    message thread at the next poll of its controls (SwitchWatch), whether it is shown or not.

    The product's look recognises the panel by its type and lays its sliders out its own way.
    Message thread only.
*/
class ShardexOutputComponent : public juce::Component,
                               public corvel::LookRole
{
public:
    corvel::LookRole::Kind getLookRole() const noexcept override { return corvel::LookRole::outputPanel; }

    explicit ShardexOutputComponent (ShardexProcessor&);
    ~ShardexOutputComponent() override;

    qz::ModulatableSliderControl& getDrySlider() noexcept { return *drySlider; }
    qz::ModulatableSliderControl& getWetSlider() noexcept { return *wetSlider; }
    qz::PluginToggleControl& getDrySwitch() noexcept { return *drySwitch; }
    qz::PluginToggleControl& getWetSwitch() noexcept { return *wetSwitch; }
    SwitchWatch& getSwitchWatch() noexcept { return switchWatch; }

    /** Greys each slider whose switch mutes its signal now. */
    void applyEnableRule();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::AudioProcessorParameter& drySwitchParameter;
    juce::AudioProcessorParameter& wetSwitchParameter;
    std::unique_ptr<qz::ModulatableSliderControl> drySlider, wetSlider;
    std::unique_ptr<qz::PluginToggleControl> drySwitch, wetSwitch;
    SwitchWatch switchWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexOutputComponent)
};
