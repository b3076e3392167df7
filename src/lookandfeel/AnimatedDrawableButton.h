#pragma once

#include "lookandfeel/AnimatedComponent.h"

#include <memory>

namespace corvel
{
/** A picture button with a mouse animator that ignores popup-menu clicks (isIgnoredButtonPress). */
class AnimatedDrawableButton : public AnimatedComponent<juce::DrawableButton>
{
public:
    using AnimatedComponent<juce::DrawableButton>::AnimatedComponent;

    void mouseDown (const juce::MouseEvent&) override;
};

/**
    An icon button of the path, already a visible child of the parent: normal in the given
    colour, under the mouse in the parent's colour 0x0cd12612, pressed (and on) in its colour
    0x0cd19812, both read now. Its hover fades in over 90 ms and out over 180 ms; it clicks on
    mouse-down. Message thread.
*/
std::unique_ptr<AnimatedDrawableButton> createAnimatedDrawableButton (juce::Component& parent, const juce::Path&,
                                                                      juce::Colour normalColour);
}
