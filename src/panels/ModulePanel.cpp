#include "panels/ModulePanel.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"

namespace
{
juce::StringArray withSwitchFirst (const juce::String& switchID, juce::StringArray others)
{
    others.insert (0, switchID);
    return others;
}
}

ModulePanel::ModulePanel (ShardexProcessor& p, juce::RangedAudioParameter& s, SwitchTest test, const Header& h,
                          SwitchWatch::WhileHidden whileHidden, const juce::StringArray& alsoWatchedIDs)
    : processor (p),
      moduleSwitch (s),
      isSwitchedOn (test),
      header (std::make_unique<qz::PluginToggleControl> (p, s.getParameterID(), h.title, h.tooltipWhenOff, h.tooltipWhenOn)),
      switchWatch (p.getParameterTree(), withSwitchFirst (s.getParameterID(), alsoWatchedIDs), *this, whileHidden,
                   [this] { updateFromSwitches(); })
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
    auto& knob = keep (std::make_unique<qz::ModulatableSliderControl> (processor, processor.getModulationMatrix(), destination,
                                                                       juce::Slider::RotaryVerticalDrag, caption),
                       tooltip, ModuleKnobText::right);
    knob.getLabel().setMinimumHorizontalScale (moduleknob::captionSquash);
    return knob;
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

//==============================================================================
ModulePanel::Frame::Frame (int w, int h)
    : width (w),
      unit ((int) ((float) h * 0.18f)),
      margin (juce::roundToInt ((float) w * 0.02f)),
      strip (juce::jmin (unit / 2, h)),
      restWidth (juce::jmax (0, w - 2 * margin)),
      restHeight (juce::jmax (0, h - strip - margin)),
      headerHeight (juce::jmin (unit, restHeight))
{
}

void ModulePanel::placeDryWet (juce::Component& dryWet, const Frame& f)
{
    dryWet.setBounds (f.unit / 4, 0, juce::jmax (0, f.width - 2 * (f.unit / 4)), f.strip);
}

void ModulePanel::placeKnobRow (const juce::Array<juce::Component*>& knobs, const Frame& f)
{
    if (knobs.isEmpty())
        return;

    const int rowWidth = juce::jmax (0, f.restWidth - 2 * f.inset());
    const int side = (int) ((float) rowWidth * (1.0f / (float) knobs.size()));
    const int top = f.areaTop() + (f.areaHeight() - side) / 2;
    int x = f.margin + f.inset(), left = rowWidth;

    for (auto* knob : knobs)
    {
        const int width = juce::jmin (side, left);
        knob->setBounds (x, top, width, side);
        x += width;
        left -= width;
    }
}
