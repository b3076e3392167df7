#include "panels/ShardexOutputComponent.h"
#include "controls/ModuleKnob.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace
{
juce::AudioProcessorParameter& parameterOf (ShardexProcessor& p, const char* id)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

std::unique_ptr<qz::ModulatableSliderControl> makeLevelSlider (ShardexProcessor& p, qz::ExtendedParamWithIDModulatable& level)
{
    return std::make_unique<qz::ModulatableSliderControl> (p, p.getModulationMatrix(), level, juce::Slider::LinearHorizontal,
                                                           juce::String());
}
}

ShardexOutputComponent::ShardexOutputComponent (ShardexProcessor& p)
    : drySwitchParameter (parameterOf (p, ShardexProcessor::dryBypassId)),
      wetSwitchParameter (parameterOf (p, ShardexProcessor::wetBypassId)),
      drySlider (makeLevelSlider (p, p.getOutputStage().getDryDestination())),
      wetSlider (makeLevelSlider (p, p.getOutputStage().getWetDestination())),
      switchWatch (p.getParameterTree(), { ShardexProcessor::dryBypassId, ShardexProcessor::wetBypassId }, *this,
                   SwitchWatch::WhileHidden::update, [this] { applyEnableRule(); })
{
    addAndMakeVisible (*drySlider);
    setUpModuleKnob (drySlider->getSlider(), TRANS ("Amount of dry signal in the output mix"), ModuleKnobText::right);
    addAndMakeVisible (*wetSlider);
    setUpModuleKnob (wetSlider->getSlider(), TRANS ("Amount of wet signal in the output mix"), ModuleKnobText::right);

    // Above the sliders, which they overlap.
    const auto dryTooltip = TRANS ("Enable or disable the dry signal");
    drySwitch = std::make_unique<qz::PluginToggleControl> (p, ShardexProcessor::dryBypassId, TRANS ("D r y"), dryTooltip, dryTooltip);
    addAndMakeVisible (*drySwitch);
    const auto wetTooltip = TRANS ("Enable or disable the wet signal");
    wetSwitch = std::make_unique<qz::PluginToggleControl> (p, ShardexProcessor::wetBypassId, TRANS ("W e t"), wetTooltip, wetTooltip);
    addAndMakeVisible (*wetSwitch);

    setOpaque (true);
    switchWatch.updateIfDue();
}

ShardexOutputComponent::~ShardexOutputComponent() = default;

void ShardexOutputComponent::applyEnableRule()
{
    drySlider->setEnabled (qz::DryWetProcessor::isSwitchedOn (drySwitchParameter.getValue()));
    wetSlider->setEnabled (qz::DryWetProcessor::isSwitchedOn (wetSwitchParameter.getValue()));
}

void ShardexOutputComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
}

void ShardexOutputComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int unit = (int) ((float) h * 0.18f);
    const int halfUnit = unit / 2;

    // Margins: one and a half units on the right, half a unit on the left, a bit at the bottom.
    const int rightEdge = juce::jmax (0, w - juce::roundToInt ((float) unit * 1.5f));
    const int x = juce::jmin (halfUnit, rightEdge);
    const int width = rightEdge - x;
    const int height = juce::jmax (0, h - (int) ((float) h * 0.08f));

    // Two halves, each slider a half unit shorter than its half; the wet one an eighth of a
    // unit lower.
    const int half = height / 2;
    const int top = juce::jmin (half, height);
    drySlider->setBounds (x, 0, width, juce::jmax (0, top - halfUnit));
    wetSlider->setBounds (x, top + unit / 8, width, juce::jmax (0, juce::jmin (half, height - top) - halfUnit));

    // Each switch is four units wide, or as wide as its word needs (drawn after its dot in
    // the product look's regular font at 0.8 of its height), within half its slider.
    const juce::SharedResourcePointer<corvel::CorvelLookAndFeel::SharedFonts> fonts;

    for (auto [toggle, slider] : { std::pair (drySwitch.get(), drySlider.get()), std::pair (wetSwitch.get(), wetSlider.get()) })
    {
        const int toggleHeight = juce::jmin (slider->getHeight(), unit);
        const auto& text = toggle->getButton().getButtonText();
        const int needed = juce::roundToInt ((float) toggleHeight * 4.0f / 3.0f
                                             + fonts->regular.withHeight (0.8f * (float) toggleHeight).getStringWidthFloat (text)) + 3;
        const int toggleWidth = juce::jmin (slider->getWidth(), juce::jmax (4 * unit, juce::jmin (needed, slider->getWidth() / 2)));
        toggle->setBounds (slider->getX(), slider->getY(), toggleWidth, toggleHeight);
    }
}
