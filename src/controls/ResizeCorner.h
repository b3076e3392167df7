#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    JUCE's resize corner, which leaves popup-menu presses (isIgnoredButtonPress) and their drags
    alone: a right or ctrl drag on it resizes nothing (JUCE's corner answers any button).
    Message thread only.
*/
class ResizeCorner : public juce::ResizableCornerComponent
{
public:
    using juce::ResizableCornerComponent::ResizableCornerComponent;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool pressIgnored = false;
};
}
