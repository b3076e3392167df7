#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** How a framework look draws a preset's info panel (PresetInfoComponent) behind its fields;
    the panel lays them out itself. */
struct PresetInfoLookMethods
{
    virtual ~PresetInfoLookMethods() = default;
    virtual void drawPresetInfo (juce::Graphics&, juce::Component& infoPanel) = 0;
};
}
