/*
 * Turns a modulation source's display values into LED segment colours. lightLevelFor maps a value
 * to 0..1 by the source's output range. update reads the right and left values, and follow
 * recolours each segment only when its level moved by visibleStep, keeping the shown level in
 * lastRight or lastLeft.
 */
#include "modulation_ui/SourceLedFollower.h"

#include <cmath>

namespace qz
{
float SourceLedFollower::lightLevelFor (const ModulationSource* source, float value) noexcept
{
    // A null source or range 2 keeps the value as is; other ranges map -1..1 onto 0..1, so -0.5
    // gives 0.25.
    const auto amount = source == nullptr || source->outputRange == 2 ? value : 0.5f * value + 0.5f;
    // A peak can exceed 1 (a gain above unity); JUCE takes only 0..1.
    return juce::jlimit (0.0f, 1.0f, amount);
}

juce::Colour SourceLedFollower::colourFor (juce::Colour base, const ModulationSource* source, float value)
{
    return base.contrasting (lightLevelFor (source, value));
}

bool SourceLedFollower::follow (Led& led, const ModulationSource* source, juce::Colour base, float value, float& last,
                                int segment, Repaint repaint)
{
    const auto level = lightLevelFor (source, value);

    // last starts at -1 and a level is 0..1, so the first call always differs by at least 1 and
    // recolours.
    if (! (std::abs (level - last) >= visibleStep))
        return false;

    last = level;
    const auto colour = base.contrasting (level);

    if (repaint == Repaint::led)
        led.setSegmentColour (segment, colour);  // repaints only on a new colour
    else
        led.changeSegmentColour (segment, colour);

    return true;
}

bool SourceLedFollower::update (Led& led, const ModulationSource* source, juce::Colour base, Repaint repaint)
{
    if (source == nullptr)
        return false;

    // Both segments are followed before combining the results, so a moved right segment doesn't
    // skip the left one.
    const auto rightMoved = follow (led, source, base, source->displayRight.load (std::memory_order_relaxed), lastRight, 2, repaint);
    const auto leftMoved = follow (led, source, base, source->displayLeft.load (std::memory_order_relaxed), lastLeft, 1, repaint);
    return rightMoved || leftMoved;
}
}
