/*
 * A clickable tab card. A label with the tab's text fills it, and it repaints on mouse enter and
 * exit so that paint can change the card's shade for hover. A left press broadcasts a change. The
 * card and label colours come from the modulatorTab id, and only when the tab or its look sets
 * that id.
 */
#include "modulation_ui/OneModulatorDynamicTab.h"
#include "lookandfeel/ColourIds.h"

namespace qz
{
OneModulatorDynamicTab::OneModulatorDynamicTab (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    // The label lets clicks through, so presses reach mouseDown.
    label.setInterceptsMouseClicks (false, false);
    label.setBorderSize ({});
    addAndMakeVisible (label);
}

void OneModulatorDynamicTab::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void OneModulatorDynamicTab::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void OneModulatorDynamicTab::mouseDown (const juce::MouseEvent& e)
{
    // Only the left button selects; other presses are ignored.
    if (e.mods.isLeftButtonDown())
        sendChangeMessage();
}

void OneModulatorDynamicTab::lookAndFeelChanged()
{
    if (isColourSpecified (corvel::colourIds::modulatorTab) || getLookAndFeel().isColourSpecified (corvel::colourIds::modulatorTab))
        label.setColour (juce::Label::textColourId, findColour (corvel::colourIds::modulatorTab));
}

void OneModulatorDynamicTab::paint (juce::Graphics& g)
{
    if (! (isColourSpecified (corvel::colourIds::modulatorTab) || getLookAndFeel().isColourSpecified (corvel::colourIds::modulatorTab)))
        return;

    const auto base = findColour (corvel::colourIds::modulatorTab);
    // Corner radius is a third of the height, at most 3; a height of 6 gives 2.
    const auto corner = (float) juce::jmin (getHeight() / 3, 3);
    juce::Path card;
    // Only the top-left and bottom-left corners are rounded.
    card.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), corner, corner, true, false, true, false);
    g.setColour (base.contrasting (isMouseOver (true) ? 1.0f : 0.8f));
    g.fillPath (card);
}

void OneModulatorDynamicTab::resized()
{
    label.setBounds (getLocalBounds());
    // A left indent of a quarter of the height, for example 4 pixels for a 16-pixel tab, is set
    // only when it changed, so not every resize repaints the label.
    const juce::BorderSize<int> border (0, getHeight() / 4, 0, 0);

    if (label.getBorderSize() != border)
    {
        label.setBorderSize (border);
        label.repaint();
    }
}
}
