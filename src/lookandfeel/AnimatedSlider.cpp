/*
 * A slider that records in pressIgnored whether the current press is a popup-menu press. While it
 * is, the press, its drag and its release are kept from juce::Slider. It also copies its tooltip
 * onto its Label children.
 */
#include "lookandfeel/AnimatedSlider.h"
#include "lookandfeel/PopupMenuClick.h"

namespace corvel
{
void AnimatedSlider::mouseDown (const juce::MouseEvent& e)
{
    pressIgnored = isIgnoredButtonPress (e);

    if (! pressIgnored)
        juce::Slider::mouseDown (e);
}

void AnimatedSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressIgnored)
        juce::Slider::mouseDrag (e);
}

void AnimatedSlider::mouseUp (const juce::MouseEvent& e)
{
    // std::exchange clears the flag on every release, so the next press is judged afresh even
    // after an ignored one.
    if (! std::exchange (pressIgnored, false))
        juce::Slider::mouseUp (e);
}

void AnimatedSlider::setTooltip (const juce::String& newTooltip)
{
    juce::Slider::setTooltip (newTooltip);

    // JUCE hands the value box the slider's tooltip only when it makes the box.
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            box->setTooltip (newTooltip);
}

void AnimatedSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double-click is judged by its own event, not by pressIgnored.
    if (! isIgnoredButtonPress (e))
        juce::Slider::mouseDoubleClick (e);
}
}
