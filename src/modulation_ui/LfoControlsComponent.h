#pragma once

#include "controls/ModulatableSliderControl.h"
#include "controls/PluginTabControl.h"
#include "lookandfeel/LookRole.h"
#include "modulation/LfoProcessor.h"
#include "modulation_ui/GainSliderComponent.h"
#include "modulation_ui/ModulationSourceComponent.h"
#include "modulation_ui/RateControls.h"

#include <memory>

class SwitchWatch;

namespace qz
{
/**
    The panel of one LFO: the "Free" / "Sync" tabs, the free-rate knob or, while synced, the
    note-value knob with its list, six waveform tabs, the phase difference between the two
    channels, and the gain slider in the right column. The product look lays out the sliders
    inside it its own way.

    The rate knobs follow the sync switch within a tick of any change (automation, a preset),
    with no timer of the panel's own: a watch on the switch and the note value runs update.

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
    GainSliderComponent& getGainSlider() noexcept { return *gain; }

    static constexpr int numWaveforms = 6;

    void enablementChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void addWaveformTabs (corvel::PluginProcessor&);

    LfoProcessor& lfo;
    RateControls rate;
    std::unique_ptr<ModulatableSliderControl> phaseDifferenceSlider;
    juce::Label phaseLabel;
    std::unique_ptr<PluginTabControl> waveformTabs;
    std::unique_ptr<GainSliderComponent> gain;
    std::unique_ptr<SwitchWatch> rateWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoControlsComponent)
};
}
