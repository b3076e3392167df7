#pragma once

#include "lookandfeel/AnimatedComponent.h"

namespace corvel
{
/** A text button with a mouse animator; base of the header's preset-name button. */
class AnimatedTextButton : public AnimatedComponent<juce::TextButton>
{
public:
    using AnimatedComponent<juce::TextButton>::AnimatedComponent;
};
}
