#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** Whether a press asks for a popup menu: the right button, or the left one with ctrl held.
    (On Linux JUCE's own isPopupMenu() counts only the right button.) */
bool isPopupMenuClick (const juce::MouseEvent&);
bool isPopupMenuClick (juce::ModifierKeys);

/** Presses that the framework's animated buttons ignore: popup-menu clicks, and presses with
    ctrl, alt and command held together (ctrl+alt where command is ctrl). */
bool isIgnoredButtonPress (const juce::MouseEvent&);
bool isIgnoredButtonPress (juce::ModifierKeys);
}
