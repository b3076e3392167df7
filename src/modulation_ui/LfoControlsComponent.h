#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/** The LFO panel. */
class LfoControlsComponent : public juce::Component
{
};
}
