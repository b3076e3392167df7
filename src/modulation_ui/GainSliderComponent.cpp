/*
 * Lays out a modulator's gain slider with its letter label below it. It keeps the slider's value
 * popup attached to the current parent, and passes its own background colour on to the slider
 * whenever the colour or the look changes.
 */
#include "modulation_ui/GainSliderComponent.h"
#include "controls/SectionPanel.h"

namespace
{
struct GainSliderLayout
{
    static constexpr float labelPerHeight = 0.15f;  // the "A" under the slider
};
}

GainSliderComponent::GainSliderComponent (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix,
                                          qz::ExtendedParamWithIDModulatable& gainParameter)
{
    label.setText ("A", juce::dontSendNotification);

    // retranslate and showValuePopupInParent both use control, so it must be made first.
    control = SectionPanel::makeKnob (processor, matrix, gainParameter, { juce::Slider::LinearVertical, ModuleKnobText::none });
    retranslate();
    // There is no parent yet at this point; parentHierarchyChanged points the popup at the parent
    // once one exists.
    showValuePopupInParent();
    addAndMakeVisible (*control);

    label.setBorderSize ({});
    label.setJustificationType (juce::Justification::centredTop);
    addAndMakeVisible (label);
}

GainSliderComponent::~GainSliderComponent() = default;

void GainSliderComponent::retranslate()
{
    control->setTexts ({}, TRANS ("Gain"));
}

void GainSliderComponent::showValuePopupInParent()
{
    control->getSlider().setPopupDisplayEnabled (true, true, getParentComponent(), popupHoverMs);
}

void GainSliderComponent::parentHierarchyChanged()
{
    showValuePopupInParent();
}

void GainSliderComponent::lookAndFeelChanged()
{
    // A new look can change what findColour returns, so the slider is given the colour again.
    colourChanged();
}

void GainSliderComponent::colourChanged()
{
    control->setColour (juce::Slider::backgroundColourId, findColour (juce::Slider::backgroundColourId));
}

void GainSliderComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Slider::backgroundColourId));
}

void GainSliderComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // Example: a height of 200 gives the label the bottom 30 pixels and the slider the top 170.
    const auto labelHeight = juce::jmin ((int) (GainSliderLayout::labelPerHeight * (float) h), h);
    label.setBounds (0, h - labelHeight, w, labelHeight);
    control->setBounds (0, 0, w, h - labelHeight);
}
