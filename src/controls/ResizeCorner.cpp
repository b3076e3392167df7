/*
 * Passes mouse events on to JUCE's resize corner, except for a press that isIgnoredButtonPress
 * matches; the drag and release of that press are withheld too.
 */
#include "controls/ResizeCorner.h"
#include "lookandfeel/PopupMenuClick.h"

#include <utility>

namespace corvel
{
void ResizeCorner::mouseDown (const juce::MouseEvent& e)
{
    pressIgnored = isIgnoredButtonPress (e);

    if (! pressIgnored)
        juce::ResizableCornerComponent::mouseDown (e);
}

void ResizeCorner::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressIgnored)
        juce::ResizableCornerComponent::mouseDrag (e);
}

void ResizeCorner::mouseUp (const juce::MouseEvent& e)
{
    // The flag is reset here, so the next press starts clean.
    if (! std::exchange (pressIgnored, false))
        juce::ResizableCornerComponent::mouseUp (e);
}
}
