#include "panels/OneMacroComponent.h"
#include "controls/ModuleKnob.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ShardexLookAndFeel.h"

OneMacroComponent::OneMacroComponent (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix, qz::MacroProcessor& macro)
{
    setOpaque (true);

    knob = std::make_unique<qz::ModulatableSliderControl> (processor, matrix, *macro.valueParam, juce::Slider::RotaryVerticalDrag,
                                                           macro.displayName);
    addAndMakeVisible (*knob);

    auto& name = knob->getLabel();
    name.setEditable (true, false, false);
    // The caption is the name the user edits: it takes clicks, and keeps its place when empty.
    name.setInterceptsMouseClicks (true, true);
    knob->getProperties().set ("keepCaptionPlace", true);
    name.onTextChange = [this]
    {
        if (onNameChange)
            onNameChange();
    };
    name.onEditorShow = [&name]
    {
        auto* editor = name.getCurrentTextEditor();

        if (editor == nullptr)
            return;

        // The label's editing colour, which the label passes on only when set on the label itself.
        editor->applyColourToAllText (name.findColour (juce::Label::textWhenEditingColourId), true);

        if (editor->getJustificationType() != juce::Justification::centred)
        {
            editor->setJustification (juce::Justification::centred);
            editor->resized();
            editor->repaint();
        }
    };

    setUpModuleKnob (knob->getSlider(), TRANS ("Macro "), ModuleKnobText::right);

    dragHandle = std::make_unique<qz::DragStarterComponent> (this, macro.name);
    dragHandle->setTooltip (TRANS ("**Drag** this to other controls to map %source% to a desired control")
                                .replace ("%source%", "**" + macro.displayName + "**"));
    addAndMakeVisible (*dragHandle);
    knob->resized();
}

OneMacroComponent::~OneMacroComponent()
{
    dragHandle.reset();
    knob.reset();
}

void OneMacroComponent::lookAndFeelChanged()
{
    if (dynamic_cast<ShardexLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    const auto background = findColour (corvel::colourIds::panelBackground);
    dragHandle->setColour (corvel::colourIds::dragHandleIconOver, background.contrasting (0.8f));
    dragHandle->setColour (corvel::colourIds::dragHandleIcon, background.contrasting (0.5f));
}

void OneMacroComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (corvel::colourIds::panelBackground));
}

void OneMacroComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto s = juce::jmin (w, h);
    knob->setBounds (0, (h - s) / 2, w, s);

    const auto e = juce::jmax (juce::roundToInt ((float) s * 0.125f), 0);
    dragHandle->setBounds (e / 8, e / 8, e, e);
}
