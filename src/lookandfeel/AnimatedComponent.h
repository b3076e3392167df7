#pragma once

#include "lookandfeel/GenericComponentAnimator.h"

#include <type_traits>
#include <utility>

namespace corvel
{
/**
    A JUCE widget class T with a mouse animator beside it. The animator starts unattached:
    whoever creates the widget calls animator.attachTo (widget, durationMs, true). The animator
    is destroyed before T, so the widget never calls a destroyed animator. A slider is an
    AnimatedSlider instead, which leaves popup-menu presses alone.
*/
template <class T>
class AnimatedComponent : public T,
                          public GenericComponentAnimator
{
    static_assert (! std::is_base_of_v<juce::Slider, T>, "a slider is an AnimatedSlider");

public:
    template <typename... Args>
    explicit AnimatedComponent (Args&&... args) : T (std::forward<Args> (args)...)
    {
    }

    ~AnimatedComponent() override = default;
};
}
