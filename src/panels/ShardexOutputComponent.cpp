#include "panels/ShardexOutputComponent.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"
#include "panels/ModuleKnob.h"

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

    for (auto [toggle, slider] : { std::pair (drySwitch.get(), drySlider.get()), std::pair (wetSwitch.get(), wetSlider.get()) })
        toggle->setBounds (slider->getX(), slider->getY(), juce::jmin (slider->getWidth(), 4 * unit),
                           juce::jmin (slider->getHeight(), unit));
}
