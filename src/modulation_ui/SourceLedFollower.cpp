#include "modulation_ui/SourceLedFollower.h"

#include <cmath>

namespace qz
{
juce::Colour SourceLedFollower::colourFor (juce::Colour base, const ModulationSource* source, float value)
{
    const auto amount = source == nullptr || source->outputRange == 2 ? value : 0.5f * value + 0.5f;
    // A peak can exceed 1 (a gain above unity); JUCE takes only 0..1.
    return base.contrasting (juce::jlimit (0.0f, 1.0f, amount));
}

bool SourceLedFollower::follow (Led& led, const ModulationSource* source, juce::Colour base, float value, float& last,
                                int segment)
{
    if (! (std::abs (value - last) > 0.01f))
        return false;

    last = value;
    led.setSegmentColour (segment, colourFor (base, source, value));  // repaints only on a new colour
    return true;
}

bool SourceLedFollower::update (Led& led, const ModulationSource* source, juce::Colour base)
{
    if (source == nullptr)
        return false;

    const auto rightMoved = follow (led, source, base, source->displayRight.load (std::memory_order_relaxed), lastRight, 2);
    const auto leftMoved = follow (led, source, base, source->displayLeft.load (std::memory_order_relaxed), lastLeft, 1);
    return rightMoved || leftMoved;
}
}
