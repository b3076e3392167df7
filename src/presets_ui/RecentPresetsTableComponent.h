#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The preset browser's page of recent presets. */
class RecentPresetsTableComponent : public juce::Component
{
};
}
