#include "lookandfeel/PopupMenuClick.h"

namespace corvel
{
bool isPopupMenuClick (const juce::MouseEvent& e)
{
    return e.mods.isRightButtonDown() || (e.mods.isLeftButtonDown() && e.mods.isCtrlDown());
}

bool isIgnoredButtonPress (const juce::MouseEvent& e)
{
    return isPopupMenuClick (e) || (e.mods.isCtrlDown() && e.mods.isAltDown() && e.mods.isCommandDown());
}
}
