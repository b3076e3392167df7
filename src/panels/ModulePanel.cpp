/*
 * Builds the shared part of every effect module's panel. The constructor binds a header toggle to
 * the module's switch and hands the switch, first, plus any extra parameters to the switch watch.
 * It then registers the header as the one control left usable while the switch test says off.
 * Frame turns a panel size into the measures that placeDryWet and placeKnobRow position the
 * subclasses' controls with.
 */
#include "panels/ModulePanel.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"

namespace
{
/** The frame every effect panel is laid out in, in fractions of the panel's size. */
struct ModuleFrameLayout
{
    static constexpr float unitPerHeight = 0.18f;        // the unit, which the header row's height and the strip derive from
    static constexpr float marginPerWidth = 0.02f;       // the side margins
    static constexpr float knobInsetPerAreaHeight = 0.18f;  // the knob row's inset on either side
};

juce::Array<juce::RangedAudioParameter*> withSwitchFirst (juce::RangedAudioParameter& moduleSwitch,
                                                          juce::Array<juce::RangedAudioParameter*> others)
{
    // The switch goes ahead of every other watched parameter.
    others.insert (0, &moduleSwitch);
    return others;
}
}

ModulePanel::ModulePanel (ShardexProcessor& p, juce::RangedAudioParameter& s, SwitchTest test, SwitchWatch::WhileHidden whileHidden,
                          const juce::Array<juce::RangedAudioParameter*>& alsoWatched)
    : SectionPanel (p, p.getModulationMatrix(), { corvel::colourIds::panelBackground, false }),
      processor (p),
      moduleSwitch (s),
      isSwitchedOn (test),
      header (std::make_unique<qz::PluginToggleControl> (p, s, juce::String(), juce::String(), juce::String()))
{
    followSwitches (withSwitchFirst (s, alsoWatched), whileHidden);
    addActivator (moduleSwitch, isSwitchedOn, header.get());
    addAndMakeVisible (*header);
}

ModulePanel::~ModulePanel() = default;

bool ModulePanel::isModuleOn() const
{
    // The switch's current value goes through the same test that the activator uses.
    return isSwitchedOn (moduleSwitch.getValue());
}

void ModulePanel::setHeaderTexts (const Header& h)
{
    header->getButton().setButtonText (h.title);
    header->setTooltips (h.tooltipWhenOff, h.tooltipWhenOn);
}

qz::ModulatableSliderControl& ModulePanel::addKnob (qz::ExtendedParamWithIDModulatable& destination)
{
    return SectionPanel::addKnob (destination, { juce::Slider::RotaryVerticalDrag, ModuleKnobText::right, true });
}

qz::ModulatableSliderControl& ModulePanel::addDryWet (qz::ExtendedParamWithIDModulatable& destination)
{
    return SectionPanel::addKnob (destination, { juce::Slider::LinearHorizontal, ModuleKnobText::none });
}

//==============================================================================
ModulePanel::Frame::Frame (int w, int h)
    : width (w),
      unit ((int) ((float) h * ModuleFrameLayout::unitPerHeight)),
      margin (juce::roundToInt ((float) w * ModuleFrameLayout::marginPerWidth)),
      strip (juce::jmin (unit / 2, h)),
      restWidth (juce::jmax (0, w - 2 * margin)),
      restHeight (juce::jmax (0, h - strip - margin)),
      headerHeight (juce::jmin (unit, restHeight))
{
}

int ModulePanel::Frame::inset() const noexcept
{
    // Truncated toward zero: an area 138 high gives an inset of 24.
    return (int) ((float) areaHeight() * ModuleFrameLayout::knobInsetPerAreaHeight);
}

void ModulePanel::placeDryWet (juce::Component& dryWet, const Frame& f)
{
    // unit / 4 is integer division: with a unit of 36 the slider starts at x 9, and in a 400-wide
    // panel it is 382 wide and as high as the strip.
    dryWet.setBounds (f.unit / 4, 0, juce::jmax (0, f.width - 2 * (f.unit / 4)), f.strip);
}

void ModulePanel::placeKnobRow (const juce::Array<juce::Component*>& knobs, const Frame& f)
{
    if (knobs.isEmpty())
        return;

    const int rowWidth = juce::jmax (0, f.restWidth - 2 * f.inset());
    // For a 400 by 200 panel and three knobs: the unit is 36, the margin 8, the strip 18,
    // restWidth 384, restHeight 174 and the header 36. The area then starts at 54 and is 138 high,
    // with an inset of 24. The row is 336 wide, so each square is 112, with top 67 and x at 32,
    // 144 and 256.
    const int side = (int) ((float) rowWidth * (1.0f / (float) knobs.size()));
    const int top = f.areaTop() + (f.areaHeight() - side) / 2;
    int x = f.margin + f.inset(), left = rowWidth;

    for (auto* knob : knobs)
    {
        // Clamping to the width still left keeps the row within rowWidth.
        const int width = juce::jmin (side, left);
        knob->setBounds (x, top, width, side);
        x += width;
        left -= width;
    }
}
