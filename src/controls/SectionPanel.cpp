/*
 * Base for editor sections. It makes and keeps knobs, records activators that enable controls by a
 * switch parameter, and fills and tints with the section colour. followSwitches builds a
 * SwitchWatch whose callback runs updateFromSwitches, which by default is applyEnableRule.
 * lookAndFeelChanged passes the section colour to the kept knobs, then to the tinted controls,
 * then to sectionColourChanged.
 */
#include "controls/SectionPanel.h"

SectionPanel::SectionPanel (corvel::PluginProcessor& p, qz::ModulationMatrix& matrix, Colouring c)
    : plugin (p), modulationMatrix (matrix), colouring (c)
{
    setOpaque (true);
}

SectionPanel::~SectionPanel() = default;

std::unique_ptr<qz::ModulatableSliderControl> SectionPanel::makeKnob (corvel::PluginProcessor& p, qz::ModulationMatrix& matrix,
                                                                      qz::ExtendedParamWithIDModulatable& destination,
                                                                      const Knob& spec)
{
    auto knob = std::make_unique<qz::ModulatableSliderControl> (p, matrix, destination, spec.style, juce::String());
    setUpModuleKnob (knob->getSlider(), spec.valueText);

    // Squeezing lets a longer translated caption shrink horizontally to moduleknob::captionSquash
    // rather than be cut.
    if (spec.squeezesCaption)
        knob->getLabel().setMinimumHorizontalScale (moduleknob::captionSquash);

    return knob;
}

qz::ModulatableSliderControl& SectionPanel::addKnob (qz::ExtendedParamWithIDModulatable& destination, const Knob& spec)
{
    // The OwnedArray takes ownership; the returned reference stays valid while the section lives,
    // because the knob itself is on the heap.
    auto& knob = *knobs.add (makeKnob (plugin, modulationMatrix, destination, spec));
    addAndMakeVisible (knob);
    return knob;
}

SwitchWatch& SectionPanel::getSwitchWatch() noexcept
{
    // Only valid after followSwitches has created the watch.
    jassert (switchWatch != nullptr);
    return *switchWatch;
}

void SectionPanel::tintWithSection (std::initializer_list<juce::Component*> controls)
{
    for (auto* control : controls)
        tinted.add (control);
}

void SectionPanel::addActivator (juce::AudioProcessorParameter& switchParameter, SwitchTest isOn, juce::Component* switchControl,
                                 juce::Array<juce::Component*> greyed)
{
    activators.push_back ({ &switchParameter, isOn, switchControl, std::move (greyed) });
}

void SectionPanel::followSwitches (const juce::Array<juce::RangedAudioParameter*>& switches, SwitchWatch::WhileHidden whileHidden)
{
    switchWatch = std::make_unique<SwitchWatch> (plugin.getParameterTree(), switches, *this, whileHidden,
                                                 [this] { updateFromSwitches(); });
}

void SectionPanel::applyEnableRule()
{
    // Activators are applied in the order they were added, so when two of them touch the same
    // control, the later one decides.
    for (const auto& activator : activators)
    {
        // isOn receives the parameter's normalised value in 0..1, not the real value.
        const auto on = activator.isOn (activator.switchParameter->getValue());

        // The switch's own control is never greyed, not even for a moment: it may be under the
        // mouse that just switched the section off.
        if (activator.greyed.isEmpty())
            for (auto* child : getChildren())
                child->setEnabled (on || child == activator.switchControl);
        else
            for (auto* control : activator.greyed)
                control->setEnabled (on);
    }
}

void SectionPanel::showOverlay (juce::Component& overlay)
{
    // Every child is disabled, the overlay included, and the overlay alone is enabled again below.
    for (auto* child : getChildren())
        child->setEnabled (false);

    overlay.setEnabled (true);
    overlay.setVisible (true);
}

std::optional<juce::Colour> SectionPanel::findSectionColour() const
{
    // An own colour that the look does not specify gives nothing, so nothing is painted or tinted;
    // the panels' background colour is always looked up.
    if (colouring.ownColour && ! getLookAndFeel().isColourSpecified (colouring.colourId))
        return std::nullopt;

    return findColour (colouring.colourId);
}

void SectionPanel::paint (juce::Graphics& g)
{
    if (const auto fill = findSectionColour())
        g.fillAll (*fill);
}

void SectionPanel::lookAndFeelChanged()
{
    // A section painted in the panels' background leaves the colours of its knobs untouched.
    if (! colouring.ownColour)
        return;

    const auto sectionColour = findSectionColour();

    if (! sectionColour)
        return;

    for (auto* knob : knobs)
        knob->setColour (juce::Slider::backgroundColourId, *sectionColour);

    for (auto* control : tinted)
        if (control != nullptr)
            control->setColour (juce::Slider::backgroundColourId, *sectionColour);

    // Runs after the knobs and tinted controls have the colour, and only when the look gives one.
    sectionColourChanged (*sectionColour);
}
