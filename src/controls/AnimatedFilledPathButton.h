#pragma once

#include "controls/FilledPathButton.h"
#include "lookandfeel/AnimatedComponent.h"

#include <memory>

namespace corvel
{
/** The animated icon button: ignores popup-menu clicks (isIgnoredButtonPress); the factories
    below make it fire on mouse-down. */
class AnimatedFilledPathButton : public AnimatedComponent<FilledPathButton>
{
public:
    using AnimatedComponent<FilledPathButton>::AnimatedComponent;

    void mouseDown (const juce::MouseEvent&) override;
};

/** Space in pixels between an icon button's area and its shape, the same on all four sides. */
struct IconInset
{
    int allSides = 0;
};

/** A new icon button of the path, animated over durationMs on every channel, firing on
    mouse-down; the caller adds it to a parent and gives it a tooltip. */
std::unique_ptr<AnimatedFilledPathButton> makeAnimatedFilledPathButton (const juce::Path&, IconInset, int durationMs = 120);
std::unique_ptr<AnimatedFilledPathButton> makeAnimatedFilledPathButton (const juce::Path&, int durationMs);
}
