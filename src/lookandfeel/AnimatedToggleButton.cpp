/*
 * Passes mouse-down to ToggleButton only for presses that isIgnoredButtonPress accepts.
 */
#include "lookandfeel/AnimatedToggleButton.h"
#include "lookandfeel/PopupMenuClick.h"

namespace corvel
{
void AnimatedToggleButton::mouseDown (const juce::MouseEvent& e)
{
    if (! isIgnoredButtonPress (e))
        juce::ToggleButton::mouseDown (e);
}
}
