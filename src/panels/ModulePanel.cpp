#include "panels/ModulePanel.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"

ModulePanel::ModulePanel (ShardexProcessor& p, juce::RangedAudioParameter& s, SwitchTest test, const Header& h,
                          SwitchWatch::WhileHidden whileHidden)
    : processor (p),
      moduleSwitch (s),
      isSwitchedOn (test),
      header (std::make_unique<qz::PluginToggleControl> (p, s.getParameterID(), h.title, h.tooltipWhenOff, h.tooltipWhenOn)),
      switchWatch (p.getParameterTree(), { s.getParameterID() }, *this, whileHidden, [this] { applyEnableRule(); })
{
    setOpaque (true);
    addAndMakeVisible (*header);
}

ModulePanel::~ModulePanel() = default;

bool ModulePanel::isModuleOn() const
{
    return isSwitchedOn (moduleSwitch.getValue());
}

void ModulePanel::applyEnableRule()
{
    // The header is never greyed, not even for a moment: it may be under the mouse that just
    // switched the module off.
    const auto on = isModuleOn();

    for (auto* child : getChildren())
        child->setEnabled (on || child == header.get());
}

void ModulePanel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
}

qz::ModulatableSliderControl& ModulePanel::addKnob (qz::ExtendedParamWithIDModulatable& destination,
                                                    const juce::String& caption, const juce::String& tooltip)
{
    return keep (std::make_unique<qz::ModulatableSliderControl> (processor, processor.getModulationMatrix(), destination,
                                                                 juce::Slider::RotaryVerticalDrag, caption),
                 tooltip, ModuleKnobText::right);
}

qz::ModulatableSliderControl& ModulePanel::addDryWet (qz::ExtendedParamWithIDModulatable& destination,
                                                      const juce::String& tooltip)
{
    return keep (std::make_unique<qz::ModulatableSliderControl> (processor, processor.getModulationMatrix(), destination,
                                                                 juce::Slider::LinearHorizontal, juce::String()),
                 tooltip, ModuleKnobText::none);
}

qz::ModulatableSliderControl& ModulePanel::keep (std::unique_ptr<qz::ModulatableSliderControl> knob,
                                                 const juce::String& tooltip, ModuleKnobText text)
{
    addAndMakeVisible (*knob);
    setUpModuleKnob (knob->getSlider(), tooltip, text);
    return *knobs.add (std::move (knob));
}
