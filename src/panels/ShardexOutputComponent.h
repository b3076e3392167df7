#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dry/wet output pane. */
class ShardexOutputComponent : public juce::Component
{
};
