#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** How the framework's looks draw and measure popup menus. The look passed in gives the
    fonts, the tick and the colours, so derived looks' fonts are honoured. Message thread. */
struct MenuItemState
{
    bool active, highlighted, ticked, hasSubMenu;
};

/** A one-pixel line across the middle of the item. */
void drawMenuSeparator (juce::Graphics&, juce::Rectangle<int> area);

void drawMenuItem (juce::LookAndFeel&, juce::Graphics&, juce::Rectangle<int> area, MenuItemState, const juce::String& text,
                   const juce::String& shortcutText, const juce::Drawable* icon, const juce::Colour* textColour);

/** A band behind the bold section name, in the look's menu font or the one given. */
void drawMenuSectionHeader (juce::LookAndFeel&, juce::Graphics&, juce::Rectangle<int> area, const juce::String& name);
void drawMenuSectionHeader (juce::LookAndFeel&, juce::Graphics&, juce::Rectangle<int> area, const juce::String& name,
                            const juce::Font&);

/** Width and height of an item; a standard height above 0 fixes the height and caps the font. */
juce::Point<int> getIdealMenuItemSize (juce::LookAndFeel&, const juce::String& text, bool separator, int standardHeight);
}
