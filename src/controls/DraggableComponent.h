#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** An item of the drag-to-reorder grid; the look-and-feel gives its content bounds and draws it. */
class DraggableComponent : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual juce::Rectangle<int> getDraggableContentBounds (DraggableComponent&) = 0;
        virtual void drawDraggableComponent (juce::Graphics&, DraggableComponent&, juce::Rectangle<int> contentBounds) = 0;
        virtual void drawDraggableComponentOverChildren (juce::Graphics&, DraggableComponent&,
                                                         juce::Rectangle<int> contentBounds) = 0;
    };
};
}
