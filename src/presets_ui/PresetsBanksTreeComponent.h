#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The folder tree of a preset root's banks. */
class PresetsBanksTreeComponent : public juce::Component
{
};
}
