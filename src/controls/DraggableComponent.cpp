/*
 * Makes one owned content component draggable by the strip around it. Mouse events reach this
 * component both directly and, through the mouse listener, from the content. isHandleEvent keeps
 * only the direct ones, so only the strip drags. A press starts a ComponentDragger, and the first
 * real movement starts a drag-and-drop operation on the parent container, which
 * DraggableComponentsSlot follows. The look-and-feel supplies the content bounds, which the cursor
 * and painting then reuse.
 */
#include "controls/DraggableComponent.h"
#include "lookandfeel/PopupMenuClick.h"

namespace corvel
{
DraggableComponent::DraggableComponent (const juce::String& itemID, juce::Component* ownedContent)
    : juce::Component (itemID), content (ownedContent)
{
    jassert (content != nullptr);

    // In release builds a null content becomes an empty component, so content is never null
    // afterwards.
    if (content == nullptr)
        content = std::make_unique<juce::Component>();

    addAndMakeVisible (*content);

    // Moving into or out of the content also reaches mouseEnter and mouseExit.
    content->addMouseListener (this, true);
}

DraggableComponent::~DraggableComponent()
{
    content->removeMouseListener (this);
}

DraggableComponent::CorvelLookAndFeelMethods* DraggableComponent::getLookMethods()
{
    return dynamic_cast<CorvelLookAndFeelMethods*> (&getLookAndFeel());
}

bool DraggableComponent::isHandleEvent (const juce::MouseEvent& e) const
{
    // Events forwarded from the content carry the content as eventComponent, so this test rejects
    // presses on it.
    return isEnabled() && e.eventComponent == this && ! isIgnoredButtonPress (e);
}

void DraggableComponent::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
        repaint();
}

void DraggableComponent::mouseExit (const juce::MouseEvent&)
{
    // Unlike mouseEnter this repaints even while disabled, so any hover drawing is cleared.
    repaint();
}

void DraggableComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! isHandleEvent (e))
        return;

    // Each press starts with no drag-and-drop operation, whatever the previous press left behind.
    dragStarted = false;
    dragger.startDraggingComponent (this, e);
    // The whole item stays inside its parent.
    constrainer.setMinimumOnscreenAmounts (getHeight(), getWidth(), getHeight(), getWidth());
}

void DraggableComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! isHandleEvent (e))
        return;

    dragger.dragComponent (this, e, &constrainer);

    // The drag-and-drop operation starts once per press, and only after the mouse has really
    // moved.
    if (! e.mouseWasDraggedSinceMouseDown() || dragStarted)
        return;

    // Raising the item keeps it drawn above its siblings while it moves over them.
    toFront (true);
    dragStarted = true;

    // The item itself is what the user sees move: the drag image is a transparent pixel.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (getName(), this, juce::ScaledImage (juce::Image (juce::Image::ARGB, 1, 1, true)));
}

void DraggableComponent::mouseUp (const juce::MouseEvent&)
{
    // Resetting here means the next hover shows the content's cursor again.
    dragStarted = false;
}

juce::MouseCursor DraggableComponent::getMouseCursor()
{
    if (! isEnabled())
        return juce::Component::getMouseCursor();

    // getMouseCursor gets no event, so the mouse position comes from the desktop, converted to
    // local coordinates.
    const auto mouse = getLocalPoint (nullptr, juce::Desktop::getMousePosition());

    // The hand shows over the handle strip, and over the whole item once a drag has started.
    if (dragStarted || ! contentBounds.contains (mouse))
        return dragHandCursor->get();

    return juce::Component::getMouseCursor();
}

void DraggableComponent::paint (juce::Graphics& g)
{
    if (auto* look = getLookMethods())
        look->drawDraggableComponent (g, *this, contentBounds);
}

void DraggableComponent::paintOverChildren (juce::Graphics& g)
{
    if (auto* look = getLookMethods())
        look->drawDraggableComponentOverChildren (g, *this, contentBounds);
}

void DraggableComponent::resized()
{
    if (auto* look = getLookMethods())
    {
        // Under a look without these methods, contentBounds stays empty and the content keeps its
        // old bounds.
        contentBounds = look->getDraggableContentBounds (*this);
        content->setBounds (contentBounds);
    }
}
}
