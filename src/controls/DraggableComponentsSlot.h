#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** The drag-to-reorder grid; the look-and-feel draws its cells. */
class DraggableComponentsSlot : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void drawDraggableComponentsSlot (juce::Graphics&, DraggableComponentsSlot&) = 0;
    };
};
}
