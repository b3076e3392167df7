#pragma once

#include "controls/PluginToggleControl.h"
#include "controls/RelayoutWhenShown.h"
#include "controls/SectionPanel.h"

#include <memory>

class ShardexProcessor;

/**
    The output stage's panel: a horizontal slider for the level of the dry signal above one
    for the wet signal, each with its switch ("D r y", "W e t") over its top-left corner. A
    slider is greyed while its switch mutes its signal (the output stage's own test); the
    switches stay usable. The switches may move on any thread; the panel follows them on the
    message thread at the next poll of its controls (SwitchWatch), whether it is shown or not.

    The sliders' style asks the product's look for text boxes a little shorter than the flat look's.
    Message thread only.
*/
class ShardexOutputComponent : public SectionPanel
{
public:
    explicit ShardexOutputComponent (ShardexProcessor&);
    ~ShardexOutputComponent() override;

    qz::ModulatableSliderControl& getDrySlider() noexcept { return *drySlider; }
    qz::ModulatableSliderControl& getWetSlider() noexcept { return *wetSlider; }
    qz::PluginToggleControl& getDrySwitch() noexcept { return *drySwitch; }
    qz::PluginToggleControl& getWetSwitch() noexcept { return *wetSwitch; }

    void retranslate() override;
    void resized() override;

private:
    qz::ModulatableSliderControl* drySlider = nullptr;
    qz::ModulatableSliderControl* wetSlider = nullptr;
    std::unique_ptr<qz::PluginToggleControl> drySwitch, wetSwitch;
    // The switches are as wide as their words.
    corvel::RelayoutWhenShown relayout { *this, [this] { resized(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShardexOutputComponent)
};
