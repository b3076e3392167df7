/*
 * Configures a parameter slider as a module knob: value text beside it or hidden, a hover
 * animation that appears at once, a stopped rotary arc and a fixed drag distance.
 */
#include "controls/ModuleKnob.h"

void setUpModuleKnob (corvel::AudioProcessorParameterSlider& slider, ModuleKnobText text)
{
    slider.setTextBoxStyle (text == ModuleKnobText::right ? juce::Slider::TextBoxRight : juce::Slider::NoTextBox, false, 0, 0);

    slider.animator.attachTo (&slider, moduleknob::animationMs, true);
    slider.animator.setEnterDuration (0);

    slider.setRotaryParameters (moduleknob::arcStart, moduleknob::arcEnd, true);
    slider.setMouseDragSensitivity (moduleknob::dragPixels);
}
