#pragma once

#include "controls/ModulatableSliderControl.h"
#include "controls/Retranslatable.h"

#include <memory>

/**
    The output gain of a modulator, in the right column of its panel (LFO, step sequencer,
    envelope): a vertical modulatable slider with the letter "A" under it, its value shown in
    a bubble over the panel while dragged or hovered. It paints, and gives its slider, its own
    colour juce::Slider::backgroundColourId, which the panel sets.

    Message thread only.
*/
class GainSliderComponent : public juce::Component,
                            public corvel::Retranslatable
{
public:
    GainSliderComponent (corvel::PluginProcessor&, qz::ModulationMatrix&, qz::ExtendedParamWithIDModulatable& gainParameter);
    ~GainSliderComponent() override;

    qz::ModulatableSliderControl& getControl() noexcept { return *control; }
    juce::Label& getLabel() noexcept { return label; }

    void retranslate() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void colourChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int popupHoverMs = 2000;

private:
    void showValuePopupInParent();

    std::unique_ptr<qz::ModulatableSliderControl> control;
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainSliderComponent)
};
