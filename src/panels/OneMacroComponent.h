#pragma once

#include "controls/ModulatableSliderControl.h"
#include "controls/Retranslatable.h"
#include "modulation/MacroProcessor.h"
#include "modulation_ui/DragStarterComponent.h"

#include <functional>
#include <memory>

/**
    One macro of the macros panel: its knob, whose caption is the macro's name and opens its
    editor on a single click (the caption keeps its place when emptied, so the name can be
    typed again), and in the top-left corner the handle that drags the macro onto a control.
    The name is the user's: only the tooltips follow the language. Message thread only.
*/
class OneMacroComponent : public juce::Component,
                          public corvel::Retranslatable
{
public:
    OneMacroComponent (corvel::PluginProcessor&, qz::ModulationMatrix&, qz::MacroProcessor&);
    ~OneMacroComponent() override;

    /** Called after the user edited the name; set by the panel. */
    std::function<void()> onNameChange;

    qz::ModulatableSliderControl& getKnob() noexcept { return *knob; }
    juce::Label& getNameLabel() noexcept { return knob->getLabel(); }
    qz::DragStarterComponent& getDragHandle() noexcept { return *dragHandle; }

    void retranslate() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    const juce::String shownName;  // the macro's own name, which the drag handle's tooltip gives
    std::unique_ptr<qz::ModulatableSliderControl> knob;
    std::unique_ptr<qz::DragStarterComponent> dragHandle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OneMacroComponent)
};
