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
    if (! std::exchange (pressIgnored, false))
        juce::Slider::mouseUp (e);
}

void AnimatedSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isIgnoredButtonPress (e))
        juce::Slider::mouseDoubleClick (e);
}
}
