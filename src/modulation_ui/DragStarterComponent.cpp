/*
 * Starts a drag of the source's name from a small handle and attaches a snapshot of the component
 * it stands for. mouseDrag finds the enclosing container, renders the snapshot at
 * getSnapshotScale's display scale and starts the drag. Mouse enter and exit swap the cursor and
 * repaint. paint picks the icon colour from the hover and drag state through findColourOr.
 */
#include "modulation_ui/DragStarterComponent.h"
#include "controls/PlatformUi.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/PopupMenuClick.h"

namespace qz
{
DragStarterComponent::DragStarterComponent (juce::Component* snapshotComponent, const juce::String& name)
    : componentToSnapshot (snapshotComponent),
      sourceName (name),
      icon (corvel::loadBuiltInPath (corvel::BuiltInPath::dragHandle))
{
}

float DragStarterComponent::getSnapshotScale() const
{
    // Falls back to the handle itself when no component to snapshot was given, the same choice
    // mouseDrag makes.
    const auto* shown = componentToSnapshot != nullptr ? componentToSnapshot : this;

    if (const auto display = corvel::platform::findDisplay (shown->getScreenBounds()))
        return (float) display->scale;

    return 1.0f;
}

void DragStarterComponent::mouseEnter (const juce::MouseEvent&)
{
    // Only an enabled handle shows the drag cursor; the repaint runs either way so the icon colour
    // follows the hover state.
    if (isEnabled())
        setMouseCursor (dragHandCursor->get());

    repaint();
}

void DragStarterComponent::mouseExit (const juce::MouseEvent&)
{
    if (isEnabled())
        setMouseCursor (juce::MouseCursor::NormalCursor);

    repaint();
}

void DragStarterComponent::mouseDrag (const juce::MouseEvent& e)
{
    // A right or ctrl drag drops nothing anywhere.
    if (! isEnabled() || corvel::isIgnoredButtonPress (e))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // The container ignores a second start while its drag runs: no snapshot for nothing.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    auto& shown = componentToSnapshot != nullptr ? *componentToSnapshot : (juce::Component&) *this;
    const auto scale = getSnapshotScale();
    // The image is rendered at the display scale and wrapped with that same scale, so the
    // container draws it at the component's logical size.
    const auto picture = shown.createComponentSnapshot (shown.getLocalBounds(), false, scale);
    // A zero offset, so the picture's top-left corner sits at the mouse.
    const juce::Point<int> topLeftAtMouse;

    // The description is the source name as a var; dragging to external windows is not allowed.
    container->startDragging (juce::var (sourceName), this, juce::ScaledImage (picture, scale), false, &topLeftAtMouse);
    // Repaints so the icon takes its dragging colour.
    repaint();
}

juce::Colour DragStarterComponent::findColourOr (int colourId, juce::Colour fallback) const
{
    // A look without the handle's colours (none of ours) would assert on them.
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (c->isColourSpecified (colourId))
            return c->findColour (colourId);

    // The look and feel is asked only after no component up the parent chain specifies the colour,
    // and only if it defines it.
    return getLookAndFeel().isColourSpecified (colourId) ? getLookAndFeel().findColour (colourId) : fallback;
}

void DragStarterComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColourOr (corvel::colourIds::dragHandleBackground, juce::Colours::transparentBlack));

    if (icon.isEmpty())
        return;

    const auto area = getLocalBounds().toFloat();
    const auto active = isEnabled() && (isMouseOverOrDragging() || isMouseButtonDown());
    g.setColour (findColourOr (active ? corvel::colourIds::dragHandleIconOver : corvel::colourIds::dragHandleIcon, juce::Colours::grey));
    g.fillPath (icon, icon.getTransformToScaleToFit (area, true, juce::Justification::centred));
}
}
