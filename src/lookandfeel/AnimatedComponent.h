#pragma once

#include "lookandfeel/GenericComponentAnimator.h"

#include <utility>

namespace corvel
{
/**
    A JUCE widget class T with a mouse animator beside it. The animator starts unattached:
    whoever creates the widget calls animator.attachTo (widget, durationMs, true). The animator
    is destroyed before T, so the widget never calls a destroyed animator.
*/
template <class T>
class AnimatedComponent : public T,
                          public GenericComponentAnimator
{
public:
    template <typename... Args>
    explicit AnimatedComponent (Args&&... args) : T (std::forward<Args> (args)...)
    {
    }

    ~AnimatedComponent() override = default;
};
}
