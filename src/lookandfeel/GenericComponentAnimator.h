#pragma once

#include "lookandfeel/ComponentMouseAnimator.h"

namespace corvel
{
/** Holder of a widget's animator, beside the widget class in AnimatedComponent. Looks find it
    by a cross cast from the component they draw (findComponentAnimator). */
class GenericComponentAnimator
{
public:
    ComponentMouseAnimator animator;
};

/** The animator of an animated widget, or null for any other component. */
inline const ComponentMouseAnimator* findComponentAnimator (const juce::Component& c)
{
    auto* holder = dynamic_cast<const GenericComponentAnimator*> (&c);
    return holder != nullptr ? &holder->animator : nullptr;
}
}
