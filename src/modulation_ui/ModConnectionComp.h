#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/** One row of the modulation connection list. */
class ModConnectionComp : public juce::Component
{
};
}
