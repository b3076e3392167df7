#pragma once

#include "controls/ModulatableSliderControl.h"
#include "controls/ModuleKnob.h"
#include "controls/Retranslatable.h"
#include "controls/SwitchWatch.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

/**
    What every section of the editor shares (the effect modules' panels, the modulators'
    panels, the macros and the output stage): knobs made and set up one way, the section's
    background and colour, and the switches that grey its controls.

    Knobs: a knob is bound to its modulatable parameter (the control brings the attachment and
    the modulation drop) and gets the module knob set-up (ModuleKnob). The section keeps the
    knobs it adds; makeKnob serves the controls that keep their own (the rate controls, a
    modulator's gain, a macro). Their captions and tooltips are texts of the section's, which
    it sets in retranslate, as it is built and again when the language changes.

    Colour: a section painted in the panels' background fills with it; a section with a
    colour of its own (a modulator's) fills with it when the look has one, and gives it to its
    knobs and to the controls it tints as their slider background.

    Switches: a section may follow some parameters (SwitchWatch, no timer of its own) and runs
    updateFromSwitches on the message thread after one moved; by default that applies the
    activators: while its switch is off, an activator greys its controls, or every child of the
    section but the switch's own control, which stays usable to switch it on again.

    Message thread only.
*/
class SectionPanel : public juce::Component,
                     public corvel::Retranslatable
{
public:
    using SwitchTest = bool (*) (float switchValue);

    /** How a knob (or slider) is made; its texts come after (PluginSliderControl::setTexts). */
    struct Knob
    {
        juce::Slider::SliderStyle style = juce::Slider::RotaryVerticalDrag;
        ModuleKnobText valueText = ModuleKnobText::right;
        bool squeezesCaption = false;  // a longer translation narrows the caption to fit
    };

    /** The colour a section paints and tints with. */
    struct Colouring
    {
        int colourId;
        bool ownColour;  // false: the panels' background, filled whatever the look; true: only when the look has it
    };

    ~SectionPanel() override;

    /** A knob bound to its parameter and set up, for a control that keeps its own. */
    static std::unique_ptr<qz::ModulatableSliderControl> makeKnob (corvel::PluginProcessor&, qz::ModulationMatrix&,
                                                                   qz::ExtendedParamWithIDModulatable&, const Knob&);

    /** The knobs and sliders the section added, in that order. */
    const juce::OwnedArray<qz::ModulatableSliderControl>& getKnobs() const noexcept { return knobs; }

    /** The watch on the switches the section follows; only for a section that follows some. */
    SwitchWatch& getSwitchWatch() noexcept;

    /** Greys the controls of each activator whose switch is off now, and ungreys the others. */
    void applyEnableRule();

    /** The section's colour as the look gives it; nothing when the look has none. */
    std::optional<juce::Colour> findSectionColour() const;

    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;

protected:
    SectionPanel (corvel::PluginProcessor&, qz::ModulationMatrix&, Colouring);

    corvel::PluginProcessor& getSectionProcessor() noexcept { return plugin; }
    qz::ModulationMatrix& getSectionMatrix() noexcept { return modulationMatrix; }

    /** Adds a knob made as makeKnob does, shown, and keeps it. */
    qz::ModulatableSliderControl& addKnob (qz::ExtendedParamWithIDModulatable&, const Knob&);

    /** Shows an overlay (a settings panel) over the section, which greys every other child
        until the section takes it away. */
    void showOverlay (juce::Component& overlay);

    /** Controls kept elsewhere that take the section's colour as their slider background. */
    void tintWithSection (std::initializer_list<juce::Component*>);

    /** What else takes the section's colour; called with it when the look has one. */
    virtual void sectionColourChanged (juce::Colour) {}

    /** A switch that greys controls while it is off: the listed ones, or, with none listed,
        every child but its own control. */
    void addActivator (juce::AudioProcessorParameter& switchParameter, SwitchTest, juce::Component* switchControl,
                       juce::Array<juce::Component*> greyed = {});

    /** Starts following those parameters of the processor's tree, which must outlive the
        section; the section calls getSwitchWatch().updateIfDue() once its controls are in place. */
    void followSwitches (const juce::Array<juce::RangedAudioParameter*>& switches, SwitchWatch::WhileHidden);

    /** What the watch runs after a followed parameter moved: the enable rule. A section with
        more to follow (a mode switch, the rate's sync) does its own. */
    virtual void updateFromSwitches() { applyEnableRule(); }

private:
    struct Activator
    {
        juce::AudioProcessorParameter* switchParameter;
        SwitchTest isOn;
        juce::Component* switchControl;
        juce::Array<juce::Component*> greyed;
    };

    corvel::PluginProcessor& plugin;
    qz::ModulationMatrix& modulationMatrix;
    const Colouring colouring;
    juce::OwnedArray<qz::ModulatableSliderControl> knobs;
    juce::Array<juce::Component*> tinted;
    std::vector<Activator> activators;
    std::unique_ptr<SwitchWatch> switchWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionPanel)
};
