#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/** The drag handle that starts a modulation drag. */
class DragStarterComponent : public juce::Component
{
};
}
