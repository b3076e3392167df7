/*
 * Keeps the program's own window on its display: getOuterBounds adds the native frame to the
 * screen bounds, placeWithin shifts that outer area onto a display's user area, and
 * OwnWindowKeeper runs keepOnDisplay on the message thread after the resize notice it posts.
 */
#include "editor/WindowPlacement.h"
#include "controls/PlatformUi.h"

namespace corvel::windowplacement
{
juce::Rectangle<int> getOuterBounds (juce::Component& window)
{
    auto bounds = window.getScreenBounds();

    // A child component shares its top level's peer, so the frame is added only for a component
    // with no parent.
    if (auto* peer = window.getPeer(); peer != nullptr && window.getParentComponent() == nullptr)
        if (const auto frame = peer->getFrameSizeIfPresent())
            return frame->addedTo (bounds);

    return bounds;
}

juce::Point<int> placeWithin (juce::Rectangle<int> outer, juce::Rectangle<int> area)
{
    // Example: outer x 1800, width 400, area 0 to 1920 gives jmin (1800, 1520) = 1520; width 2500
    // gives -580, raised to 0 by the jmax.
    const auto x = juce::jmax (area.getX(), juce::jmin (outer.getX(), area.getRight() - outer.getWidth()));
    const auto y = juce::jmax (area.getY(), juce::jmin (outer.getY(), area.getBottom() - outer.getHeight()));
    return { x, y };
}

//==============================================================================
OwnWindowKeeper::OwnWindowKeeper (juce::Component& e) : editor (e)
{
}

OwnWindowKeeper::~OwnWindowKeeper()
{
    // No keepOnDisplay may run once the editor reference is gone.
    cancelPendingUpdate();
}

void OwnWindowKeeper::editorResized()
{
    triggerAsyncUpdate();
}

void OwnWindowKeeper::handleAsyncUpdate()
{
    keepOnDisplay();
}

void OwnWindowKeeper::keepOnDisplay()
{
    auto* window = dynamic_cast<juce::ResizableWindow*> (editor.getTopLevelComponent());

    if (window == nullptr || ! window->isOnDesktop() || window->isFullScreen() || window->isMinimised())
        return;

    const auto outer = getOuterBounds (*window);
    const auto display = platform::findDisplay (outer);

    if (! display.has_value())
        return;

    const auto place = placeWithin (outer, display->userArea);

    // The outer area's shift is applied to the window's own position, which the frame may set
    // apart from the outer corner.
    if (place != outer.getPosition())
        window->setTopLeftPosition (window->getPosition() + (place - outer.getPosition()));
}
}
