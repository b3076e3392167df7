#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The wave-crusher's settings overlay. */
class WaveCrusherSettingsComponent : public juce::Component
{
};
