/*
 * Gives text-only buttons the product look: the background hook draws nothing, and the text font
 * is the flat look's font rescaled to a fraction of the button height.
 */
#include "lookandfeel/ShardexTransparentButtonLookAndFeel.h"
#include "lookandfeel/LookRole.h"

ShardexTransparentButtonLookAndFeel::~ShardexTransparentButtonLookAndFeel() = default;

void ShardexTransparentButtonLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool,
                                                                bool)
{
}

juce::Font ShardexTransparentButtonLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // Example: a 40 px button gets a 22 px font, or a 36 px font when an ancestor carries the
    // header-bar role.
    const bool inHeader = corvel::LookRole::findParent (button, corvel::LookRole::headerBar) != nullptr;
    return CorvelFlatLookAndFeel::getTextButtonFont (button, buttonHeight)
        .withHeight ((inHeader ? 0.9f : 0.55f) * (float) buttonHeight);
}
