#include "panels/ShardexOutputComponent.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace
{
struct OutputLayout
{
    static constexpr float unitPerHeight = 0.18f;
    static constexpr float rightMarginUnits = 1.5f;   // the left margin is half a unit
    static constexpr float bottomPerHeight = 0.08f;
    static constexpr float switchDotThirdsOfHeight = 4.0f;   // a switch's dot and the space after it: four thirds of its height
    static constexpr float switchFontPerHeight = 0.8f;        // the product look's regular font
    static constexpr int switchMinUnits = 4;
};

const SectionPanel::Knob levelSlider { juce::Slider::LinearHorizontal, ModuleKnobText::right };
}

ShardexOutputComponent::ShardexOutputComponent (ShardexProcessor& p)
    : SectionPanel (p, p.getModulationMatrix(), { corvel::colourIds::panelBackground, false })
{
    const auto parameters = p.getOutputStage().getParameters();
    drySlider = &addKnob (parameters.dryLevel, levelSlider);
    wetSlider = &addKnob (parameters.wetLevel, levelSlider);

    corvel::ControlStyle levelStyle;
    levelStyle.sideTextBox = corvel::ControlStyle::SideTextBox::trimmed;
    corvel::ControlStyle::set (drySlider->getSlider(), levelStyle);
    corvel::ControlStyle::set (wetSlider->getSlider(), levelStyle);

    followSwitches ({ &parameters.drySwitch, &parameters.wetSwitch }, SwitchWatch::WhileHidden::update);
    addActivator (parameters.drySwitch, qz::DryWetProcessor::isSwitchedOn, nullptr, { drySlider });
    addActivator (parameters.wetSwitch, qz::DryWetProcessor::isSwitchedOn, nullptr, { wetSlider });

    // Above the sliders, which they overlap.
    drySwitch = std::make_unique<qz::PluginToggleControl> (p, parameters.drySwitch, juce::String(), juce::String(), juce::String());
    addAndMakeVisible (*drySwitch);
    wetSwitch = std::make_unique<qz::PluginToggleControl> (p, parameters.wetSwitch, juce::String(), juce::String(), juce::String());
    addAndMakeVisible (*wetSwitch);
    retranslate();

    getSwitchWatch().updateIfDue();
}

ShardexOutputComponent::~ShardexOutputComponent() = default;

void ShardexOutputComponent::retranslate()
{
    drySlider->setTexts ({}, TRANS ("Amount of dry signal in the output mix"));
    wetSlider->setTexts ({}, TRANS ("Amount of wet signal in the output mix"));

    auto words = [this] { return juce::StringArray { drySwitch->getButton().getButtonText(), wetSwitch->getButton().getButtonText() }; };
    const auto before = words();
    const auto dryTooltip = TRANS ("Enable or disable the dry signal");
    drySwitch->getButton().setButtonText (TRANS ("D r y"));
    drySwitch->setTooltips (dryTooltip, dryTooltip);
    const auto wetTooltip = TRANS ("Enable or disable the wet signal");
    wetSwitch->getButton().setButtonText (TRANS ("W e t"));
    wetSwitch->setTooltips (wetTooltip, wetTooltip);

    if (words() != before)
        relayout.textsChanged();
}

void ShardexOutputComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int unit = (int) ((float) h * OutputLayout::unitPerHeight);
    const int halfUnit = unit / 2;

    // Margins: one and a half units on the right, half a unit on the left, a bit at the bottom.
    const int rightEdge = juce::jmax (0, w - juce::roundToInt ((float) unit * OutputLayout::rightMarginUnits));
    const int x = juce::jmin (halfUnit, rightEdge);
    const int width = rightEdge - x;
    const int height = juce::jmax (0, h - (int) ((float) h * OutputLayout::bottomPerHeight));

    // Two halves, each slider a half unit shorter than its half; the wet one an eighth of a
    // unit lower.
    const int half = height / 2;
    const int top = juce::jmin (half, height);
    drySlider->setBounds (x, 0, width, juce::jmax (0, top - halfUnit));
    wetSlider->setBounds (x, top + unit / 8, width, juce::jmax (0, juce::jmin (half, height - top) - halfUnit));

    // Each switch is four units wide, or as wide as its word needs (drawn after its dot in
    // the product look's regular font at 0.8 of its height), within half its slider.
    const juce::SharedResourcePointer<corvel::CorvelLookAndFeel::SharedFonts> fonts;

    for (auto [toggle, slider] : { std::pair (drySwitch.get(), drySlider), std::pair (wetSwitch.get(), wetSlider) })
    {
        const int toggleHeight = juce::jmin (slider->getHeight(), unit);
        const auto& text = toggle->getButton().getButtonText();
        const int needed = juce::roundToInt ((float) toggleHeight * OutputLayout::switchDotThirdsOfHeight / 3.0f
                                             + fonts->regular.withHeight (OutputLayout::switchFontPerHeight * (float) toggleHeight)
                                                   .getStringWidthFloat (text))
                           + 3;
        const int toggleWidth = juce::jmin (slider->getWidth(),
                                            juce::jmax (OutputLayout::switchMinUnits * unit, juce::jmin (needed, slider->getWidth() / 2)));
        toggle->setBounds (slider->getX(), slider->getY(), toggleWidth, toggleHeight);
    }
}
