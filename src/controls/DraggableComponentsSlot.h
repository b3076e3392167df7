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

    /** The cells items are dropped into, in the slot's coordinates, in cell order. */
    const juce::Array<juce::Rectangle<int>>& getCellBounds() const noexcept { return cellBounds; }
    void setCellBounds (const juce::Array<juce::Rectangle<int>>& cells) { cellBounds = cells; repaint(); }

private:
    juce::Array<juce::Rectangle<int>> cellBounds;
};
}
