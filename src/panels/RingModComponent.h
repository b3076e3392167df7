#pragma once

#include "controls/AnimatedFilledPathButton.h"
#include "controls/ModulatableMultiSliderControl.h"
#include "panels/ModulePanel.h"
#include "panels/RingModWaveformDisplay.h"

/**
    The frequency processor's panel in the rack: its switch in the header, titled by the mode
    ("F r e q   S h i f t" or "R i n g   M o d"), the mode switch, the frequency knob of the
    current mode, the right channel's frequency offset below it, the four harmonic gains as
    bars with their caption, the inharmonicity knob, the dry/wet slider along the top and the
    picture of the modulating wave beside the header.

    It paints nothing itself (its rack cell shows through). The mode and the switch may move
    on any thread; the panel follows them at the editor's next tick (ModulePanel). Greyed but
    the header while the block is off. Message thread only.
*/
class RingModComponent : public ModulePanel
{
public:
    explicit RingModComponent (ShardexProcessor&);
    ~RingModComponent() override;

    qz::PluginToggleControl& getModeSwitch() const noexcept { return *modeSwitch; }
    qz::ModulatableSliderControl& getRingFrequencyKnob() const noexcept { return *ringFrequency; }
    qz::ModulatableSliderControl& getShiftFrequencyKnob() const noexcept { return *shiftFrequency; }
    qz::ModulatableSliderControl& getOffsetSlider() const noexcept { return *offset; }
    qz::ModulatableSliderControl& getInharmonicityKnob() const noexcept { return *inharmonicity; }
    qz::ModulatableSliderControl& getDryWet() const noexcept { return *dryWet; }
    qz::ModulatableMultiSliderControl& getHarmonicsSliders() const noexcept { return *harmonics; }
    juce::Label& getHarmonicsCaption() noexcept { return harmonicsCaption; }
    RingModWaveformDisplay& getDisplay() const noexcept { return *display; }

    /** Whether the mode parameter selects the ring modulator now. */
    bool isRingModMode() const;

    void paint (juce::Graphics&) override {}
    void retranslate() override;
    void resized() override;

private:
    /** The header's title for the mode now. */
    juce::String getTitle() const;
    void updateFromSwitches() override;

    juce::RangedAudioParameter& modeParameter;
    std::unique_ptr<qz::PluginToggleControl> modeSwitch;
    qz::ModulatableSliderControl *ringFrequency = nullptr, *shiftFrequency = nullptr, *offset = nullptr,
                                 *inharmonicity = nullptr, *dryWet = nullptr;
    std::unique_ptr<qz::ModulatableMultiSliderControl> harmonics;
    juce::Label harmonicsCaption;
    std::unique_ptr<RingModWaveformDisplay> display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RingModComponent)
};
