/*
 * Wraps a read-only, multi-line TextEditor in a painted rounded frame. The editor sits one pixel
 * inside the frame and takes its background and text colours from this component's own colour IDs,
 * copied over in colourChanged.
 */
#include "controls/DisplayTextComponent.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
DisplayTextComponent::DisplayTextComponent()
{
    addAndMakeVisible (editor);
    editor.setReadOnly (true);
    editor.setMultiLine (true, true);
    // The default sans-serif, which the framework's looks resolve to the embedded face, so
    // the text measures the same on every machine.
    editor.setFont (juce::Font (12.0f, juce::Font::plain));
    editor.setCaretVisible (false);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // Component's constructor does not call colourChanged, so the editor gets its first colours
    // here.
    colourChanged();
    // The rounded corners leave pixels unpainted, so the component cannot be opaque.
    setOpaque (false);
}

void DisplayTextComponent::resized()
{
    // The editor stays one pixel inside the frame, and the sizes never go below zero on a tiny
    // component.
    editor.setBounds (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
}

void DisplayTextComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // A half-pixel inset puts a 1-pixel stroke on pixel centres, so the fallback outline is crisp.
    const juce::Rectangle<float> body (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (findColour (juce::TextEditor::outlineColourId));

    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()))
    {
        // Insetting by half the look's line thickness keeps the whole stroke inside the
        // component's bounds.
        const float thickness = look->getLineThickness(), inset = thickness / 2.0f;
        g.drawRoundedRectangle (inset, inset, juce::jmax (0.0f, w - 2.0f * inset), juce::jmax (0.0f, h - 2.0f * inset),
                                2.0f, thickness);
    }
    else
    {
        g.drawRoundedRectangle (body, 2.0f, 1.0f);
    }
}

void DisplayTextComponent::colourChanged()
{
    // The editor paints over the body, so it must share the body's background colour or the
    // frame's fill would not show.
    editor.setColour (juce::TextEditor::backgroundColourId, findColour (backgroundColourId));
    editor.setColour (juce::TextEditor::textColourId, findColour (textColourId));
}
}
