#pragma once

#include "controls/DragHandCursor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
/**
    An item of the drag-to-reorder grid (DraggableComponentsSlot): it owns one content
    component and leaves a strip outside it, which the look-and-feel draws, as its drag
    handle. Only the handle drags: a press on the content or its children never does. While
    dragged the item follows the mouse, always entirely inside its parent, and it starts a
    drag-and-drop operation with its name (the item ID) as description and no visible drag
    image, which tells the grid to follow it.

    Message thread only.
*/
class DraggableComponent : public juce::Component,
                           public juce::SettableTooltipClient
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

    /** The name is the item ID; the content (not null) is owned from then on. */
    DraggableComponent (const juce::String& itemID, juce::Component* content);
    ~DraggableComponent() override;

    juce::Component* getContent() const noexcept { return content.get(); }
    /** Where the content sits: what the look gave at the last layout. */
    juce::Rectangle<int> getContentBounds() const noexcept { return contentBounds; }
    /** Whether the current press has become a drag-and-drop operation. */
    bool isDragStarted() const noexcept { return dragStarted; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    /** Presses on the content, popup-menu presses, and any press while disabled, are not the
        handle's. */
    bool isHandleEvent (const juce::MouseEvent&) const;
    CorvelLookAndFeelMethods* getLookMethods();

    std::unique_ptr<juce::Component> content;
    juce::ComponentDragger dragger;
    bool dragStarted = false;
    juce::Rectangle<int> contentBounds;
    juce::ComponentBoundsConstrainer constrainer;
    juce::SharedResourcePointer<DragHandCursor> dragHandCursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableComponent)
};
}
