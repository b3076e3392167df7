/*
 * Builds one macro's tile: a rotary knob bound to the macro's value parameter, whose caption holds
 * the editable macro name, and a drag handle in the corner that drags the macro by its name.
 * Caption edits are passed on through onNameChange, which the panel sets. retranslate rebuilds the
 * tooltips, and lookAndFeelChanged derives the handle's colours from the panel background.
 */
#include "panels/OneMacroComponent.h"
#include "controls/SectionPanel.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/ShardexLookAndFeel.h"

namespace
{
struct OneMacroLayout
{
    static constexpr float dragHandlePerKnob = 0.125f;  // e; an eighth of it in from the corner
};
}

OneMacroComponent::OneMacroComponent (corvel::PluginProcessor& processor, qz::ModulationMatrix& matrix, qz::MacroProcessor& macro)
    : shownName (macro.displayName)
{
    setOpaque (true);

    knob = SectionPanel::makeKnob (processor, matrix, *macro.valueParam, { juce::Slider::RotaryVerticalDrag, ModuleKnobText::right });
    addAndMakeVisible (*knob);

    auto& name = knob->getLabel();
    name.setText (macro.displayName, juce::dontSendNotification);
    // A single click opens the editor, and losing focus keeps the typed text.
    name.setEditable (true, false, false);
    // The caption is the name the user edits: it takes clicks, and keeps its place when empty.
    name.setInterceptsMouseClicks (true, true);
    corvel::ControlStyle captionStyle;
    captionStyle.keepsCaptionPlace = true;
    corvel::ControlStyle::set (*knob, captionStyle);
    // The callback is looked up at each change, so a handler set after construction is still
    // called; an unset one is skipped.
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

        // Only a change of justification calls for a new layout and repaint of the editor.
        if (editor->getJustificationType() != juce::Justification::centred)
        {
            editor->setJustification (juce::Justification::centred);
            editor->resized();
            editor->repaint();
        }
    };

    dragHandle = std::make_unique<qz::DragStarterComponent> (this, macro.name);
    addAndMakeVisible (*dragHandle);
    retranslate();
    knob->resized();
}

void OneMacroComponent::retranslate()
{
    knob->getSlider().setTooltip (TRANS ("Macro "));
    // The tooltip names the macro, in bold, by the name it had at construction.
    dragHandle->setTooltip (TRANS ("**Drag** this to other controls to map %source% to a desired control")
                                .replace ("%source%", "**" + shownName + "**"));
}

OneMacroComponent::~OneMacroComponent()
{
    dragHandle.reset();
    knob.reset();
}

void OneMacroComponent::lookAndFeelChanged()
{
    // Under any other look and feel, the handle keeps the colours it already has.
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
    const auto knobHeight = juce::jmin (w, h);
    // The knob spans the full width and is as high as the tile's shorter side, centred vertically:
    // in an 80 by 120 tile it sits at y 20 and is 80 high.
    knob->setBounds (0, (h - knobHeight) / 2, w, knobHeight);

    const auto handleSide = juce::jmax (juce::roundToInt ((float) knobHeight * OneMacroLayout::dragHandlePerKnob), 0);
    // The handle's side is an eighth of the knob's height, and it sits an eighth of that side in
    // from the corner: 10 pixels square at (1, 1) in that tile.
    dragHandle->setBounds (handleSide / 8, handleSide / 8, handleSide, handleSide);
}
