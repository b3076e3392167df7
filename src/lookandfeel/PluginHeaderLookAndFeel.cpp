/*
 * Sets the header bars' popup-menu colours once at construction and sizes the menu font from the
 * editor height the owner keeps up to date.
 */
#include "lookandfeel/PluginHeaderLookAndFeel.h"
#include "lookandfeel/ColourIds.h"

namespace corvel
{
PluginHeaderLookAndFeel::PluginHeaderLookAndFeel() : menuFontScale (1.0f / 30.0f)
{
    const juce::Colour menuBackground (0xff191919);

    // With the highlight colour equal to the background, a highlighted item's band does not stand
    // out from the menu.
    setColour (juce::PopupMenu::backgroundColourId, menuBackground);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, menuBackground);
    setColour (juce::PopupMenu::headerTextColourId, menuBackground);
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffaeaeae));
    setColour (colourIds::popupSectionHeaderBand, juce::Colour (0xffaaaaaa));
}

PluginHeaderLookAndFeel::~PluginHeaderLookAndFeel() = default;

juce::Font PluginHeaderLookAndFeel::getPopupMenuFont()
{
    // Example: an editor 600 tall gives 20; any height under 330 falls to the 11 floor.
    return regularFont.withHeight (juce::jmax (11.0f, (float) editorHeight * menuFontScale));
}
}
