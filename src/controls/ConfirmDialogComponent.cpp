#include "controls/ConfirmDialogComponent.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
ConfirmDialogComponent::ConfirmDialogComponent (const juce::String& message, const juce::String& firstButtonText,
                                                const juce::String& secondButtonText)
    : messageLabel ({}, message), firstButton (firstButtonText), secondButton (secondButtonText)
{
    addAndMakeVisible (messageLabel);
    messageLabel.setLookAndFeel (&messageLook);
    messageLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (firstButton);
    addAndMakeVisible (secondButton);
    firstButton.addListener (this);
    secondButton.addListener (this);
    colourChanged();
}

ConfirmDialogComponent::~ConfirmDialogComponent()
{
    secondButton.removeListener (this);
    firstButton.removeListener (this);
    messageLabel.setLookAndFeel (nullptr);
}

void ConfirmDialogComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ConfirmDialogComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void ConfirmDialogComponent::setTexts (const juce::String& message, const juce::String& firstButtonText,
                                       const juce::String& secondButtonText)
{
    messageLabel.setText (message, juce::dontSendNotification);
    firstButton.setButtonText (firstButtonText);
    secondButton.setButtonText (secondButtonText);
    resized();
}

void ConfirmDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId, false));
}

void ConfirmDialogComponent::resized()
{
    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()))
        look->layoutConfirmDialog (*this, messageLabel, firstButton, secondButton);
}

void ConfirmDialogComponent::lookAndFeelChanged()
{
    // The buttons are as wide as their texts in the font of the look that draws them.
    resized();
}

void ConfirmDialogComponent::parentHierarchyChanged()
{
    // Its colours come from the look it inherits now.
    colourChanged();
}

void ConfirmDialogComponent::colourChanged()
{
    // A dialog made before it has a parent may see a look that knows none of its colours
    // (JUCE's own default): they are read once it has one that does.
    if (! isColourSpecified (backgroundColourId) && ! getLookAndFeel().isColourSpecified (backgroundColourId))
        return;

    setOpaque (findColour (backgroundColourId, false).isOpaque());
    messageLabel.setColour (juce::Label::textColourId, findColour (textColourId, false));
    repaint();
}

void ConfirmDialogComponent::buttonClicked (juce::Button* button)
{
    const bool cancelled = button == &firstButton;
    listeners.call ([&] (Listener& l) { l.confirmDialogClosed (*this, cancelled); });
}
}
