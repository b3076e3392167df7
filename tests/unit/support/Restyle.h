#pragma once

#include "lookandfeel/ControlStyle.h"

namespace shardex::test
{
/** Changes the component's style by `change` (a callable taking a ControlStyle&), keeping
    the rest of it, as a panel would set it. */
template <typename Change>
void restyle (juce::Component& component, Change&& change)
{
    auto style = corvel::ControlStyle::of (component);
    change (style);
    corvel::ControlStyle::set (component, style);
}
}
