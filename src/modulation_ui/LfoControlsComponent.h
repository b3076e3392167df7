#pragma once

#include "controls/ModulatableSliderControl.h"
#include "controls/PluginTabControl.h"
#include "lookandfeel/LookRole.h"
#include "modulation/LfoProcessor.h"
#include "modulation_ui/ModulationSourceComponent.h"
#include "modulation_ui/RateControls.h"

#include <memory>

namespace qz
{
/**
    The panel of one LFO: the "Free" / "Sync" tabs, the free-rate knob or, while synced, the
    note-value knob with its list, six waveform tabs, the phase difference between the two
    channels, and the gain slider in the right column. The product look lays out the sliders
    inside it its own way.

    The rate knobs follow the sync switch within a tick of any change (automation, a preset),
    with no timer of the panel's own: the section follows the switch and the note value.

    Message thread only.
*/
class LfoControlsComponent : public ModulationSourceComponent,
                             public corvel::LookRole
{
public:
    corvel::LookRole::Kind getLookRole() const noexcept override { return corvel::LookRole::lfoPanel; }

    LfoControlsComponent (corvel::PluginProcessor&, ModulationMatrix&, LfoProcessor&);
    ~LfoControlsComponent() override;

    RateControls& getRateControls() noexcept { return rate; }
    ModulatableSliderControl& getPhaseDifferenceSlider() noexcept { return *phaseDifferenceSlider; }
    juce::Label& getPhaseLabel() noexcept { return phaseLabel; }
    PluginTabControl& getWaveformTabs() noexcept { return *waveformTabs; }

    static constexpr int numWaveforms = 6;

    void retranslate() override;
    void enablementChanged() override;
    void resized() override;

private:
    void addWaveformTabs (corvel::PluginProcessor&);
    void updateFromSwitches() override { rate.update(); }
    void sectionColourChanged (juce::Colour) override;

    LfoProcessor& lfo;
    RateControls rate;
    ModulatableSliderControl* phaseDifferenceSlider = nullptr;
    juce::Label phaseLabel;
    std::unique_ptr<PluginTabControl> waveformTabs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoControlsComponent)
};
}
