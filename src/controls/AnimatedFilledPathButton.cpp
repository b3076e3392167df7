/*
 * Builds the animated icon buttons. Presses that isIgnoredButtonPress rejects never reach the path
 * button. The factories attach the animator, make the button fire on mouse-down and inset its
 * shape.
 */
#include "controls/AnimatedFilledPathButton.h"
#include "lookandfeel/PopupMenuClick.h"

namespace corvel
{
void AnimatedFilledPathButton::mouseDown (const juce::MouseEvent& e)
{
    if (! isIgnoredButtonPress (e))
        FilledPathButton::mouseDown (e);
}

std::unique_ptr<AnimatedFilledPathButton> makeAnimatedFilledPathButton (const juce::Path& path, IconInset inset, int durationMs)
{
    auto button = std::make_unique<AnimatedFilledPathButton> (juce::String(), path);
    button->animator.attachTo (button.get(), durationMs, true);
    button->setTriggeredOnMouseDown (true);
    button->pathInsets = juce::BorderSize<int> (inset.allSides);
    return button;
}

std::unique_ptr<AnimatedFilledPathButton> makeAnimatedFilledPathButton (const juce::Path& path, int durationMs)
{
    // Same as the inset version, with an inset of 0 on every side.
    return makeAnimatedFilledPathButton (path, IconInset {}, durationMs);
}
}
