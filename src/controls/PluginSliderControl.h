#pragma once

#include "controls/AudioProcessorParameterSlider.h"
#include "controls/FreezableParamWidget.h"
#include "controls/QzSliderAttachment.h"
#include "controls/QzTwoValueSliderAttachment.h"
#include "controls/TypedEntryLabel.h"
#include "core/PluginProcessor.h"

namespace qz
{
/**
    The labelled parameter slider of the panels: a slider bound to one parameter (or, with a
    two-value style and two parameters, to a minimum and a maximum, each shown in an editable value
    box) and a caption. A rotary knob is a centred square with the caption over its bottom
    quarter; a linear slider leaves a strip of a tenth of the height to the caption, below it
    or, with the style's `captionAbove`, above it. An empty caption leaves the slider the whole
    control, unless the style's `keepsCaptionPlace` is set (a caption the user types in; see
    `corvel::ControlStyle`).
    Double-click or Alt-click returns the default. The caption shows the frozen state, whenever
    the parameters were frozen (also before the control was built): frozenLabelColourId while
    every parameter of the control is frozen, the thumb colour (a knob's track colour) while
    only some are, the look's caption colour while none is. A change message follows every
    frozen-state change of its parameters.

    Message thread only.
*/
class PluginSliderControl : public juce::Component,
                            public corvel::FreezableParamWidget,
                            public juce::ChangeBroadcaster,
                            private juce::Slider::Listener,
                            private juce::Label::Listener
{
public:
    enum ColourIds
    {
        frozenLabelColourId = 0x1249824
    };

    /** Every parameter must be one of the processor's tree; the control keeps them. */
    PluginSliderControl (corvel::PluginProcessor&, const juce::Array<juce::RangedAudioParameter*>& parameters,
                         juce::Slider::SliderStyle, const juce::String& caption);
    PluginSliderControl (corvel::PluginProcessor&, juce::RangedAudioParameter&, juce::Slider::SliderStyle,
                         const juce::String& caption);
    ~PluginSliderControl() override;

    corvel::AudioProcessorParameterSlider& getSlider() noexcept { return slider; }
    const corvel::AudioProcessorParameterSlider& getSlider() const noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }
    corvel::PluginProcessor& getProcessor() noexcept { return processor; }
    /** The parameters it was given, in their order. */
    const juce::Array<juce::RangedAudioParameter*>& getParameters() const noexcept { return parameters; }
    /** The caption and the slider's tooltip; the control is laid out again when the caption
        appears or goes. */
    void setTexts (const juce::String& caption, const juce::String& tooltip);

    /** A value box of a two-value control (0 minimum, 1 maximum), or null. */
    juce::Label* getValueTextBox (int index) const noexcept { return valueTextBoxes[index]; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

protected:
    void frozenFlagChanged (int index, bool frozen) override;

    corvel::PluginProcessor& processor;
    corvel::AudioProcessorParameterSlider slider;

private:
    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    bool isTwoValue() const noexcept;
    bool isRotary() const noexcept;
    void showValuesInBoxes();
    void showFrozenStateInCaption();

    std::unique_ptr<corvel::QzSliderAttachment> attachment;
    std::unique_ptr<corvel::QzTwoValueSliderAttachment> twoValueAttachment;
    corvel::TypedEntryLabel label;  // a caption the user may type (a macro's name)
    juce::OwnedArray<juce::Label> valueTextBoxes;
    const juce::Array<juce::RangedAudioParameter*> parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSliderControl)
};
}
