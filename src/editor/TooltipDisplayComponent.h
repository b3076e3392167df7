/*
 * Footer tooltip line: a juce::Component that privately derives from juce::Timer.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The footer's tooltip line. */
class TooltipDisplayComponent : public juce::Component,
                                private juce::Timer
{
private:
    void timerCallback() override {}
};
}
