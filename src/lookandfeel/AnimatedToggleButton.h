#pragma once

#include "lookandfeel/AnimatedComponent.h"

namespace corvel
{
/** A toggle button with a mouse animator that ignores popup-menu clicks (isIgnoredButtonPress):
    they neither toggle nor click it, and are left to the parents' mouse listeners. */
class AnimatedToggleButton : public AnimatedComponent<juce::ToggleButton>
{
public:
    using AnimatedComponent<juce::ToggleButton>::AnimatedComponent;

    void mouseDown (const juce::MouseEvent&) override;
};
}
