#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** How a framework look draws a presets table's rows (PresetsTable); the table sets up its
    header itself. */
struct PresetsTableLookMethods
{
    virtual ~PresetsTableLookMethods() = default;
    virtual void drawPresetsTableRowBackground (juce::TableListBoxModel&, juce::Graphics&, int rowNumber, int width,
                                                int height, bool rowIsSelected) = 0;
};
}
