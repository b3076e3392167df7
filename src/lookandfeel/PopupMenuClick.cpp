/*
 * Classifies mouse presses by their modifier keys; each event overload forwards its mods to the
 * ModifierKeys version.
 */
#include "lookandfeel/PopupMenuClick.h"

namespace corvel
{
bool isPopupMenuClick (juce::ModifierKeys mods)
{
    return mods.isRightButtonDown() || (mods.isLeftButtonDown() && mods.isCtrlDown());
}

bool isPopupMenuClick (const juce::MouseEvent& e)
{
    return isPopupMenuClick (e.mods);
}

bool isIgnoredButtonPress (juce::ModifierKeys mods)
{
    // The second case needs a button held with ctrl, alt and command together; any two of them
    // alone are not ignored.
    return isPopupMenuClick (mods) || (mods.isAnyMouseButtonDown() && mods.isCtrlDown() && mods.isAltDown() && mods.isCommandDown());
}

bool isIgnoredButtonPress (const juce::MouseEvent& e)
{
    return isIgnoredButtonPress (e.mods);
}
}
