/*
 * Limits the editor's size as ComponentBoundsConstrainer does. During a drag of the right and
 * bottom edges alone, it also limits the size to the room the window has on its display from where
 * it stands. getRoomOnDisplay measures that room from the window's outer bounds. checkBounds clips
 * to it, keeping any size the editor already has and the fixed aspect ratio.
 */
#include "editor/EditorSizeConstrainer.h"
#include "controls/PlatformUi.h"
#include "editor/WindowPlacement.h"

#include <cmath>

namespace corvel
{
EditorSizeConstrainer::EditorSizeConstrainer (juce::Component& e) : editor (e)
{
}

std::optional<juce::Point<int>> EditorSizeConstrainer::getRoomOnDisplay() const
{
    // Without a peer the editor has no place on the screen to measure from.
    if (editor.getPeer() == nullptr)
        return std::nullopt;

    const auto editorOnScreen = editor.getScreenBounds();
    const auto display = platform::findDisplay (editorOnScreen);

    if (! display.has_value())
        return std::nullopt;

    // What the window adds right of and below the editor: its border and native frame.
    const auto window = windowplacement::getOuterBounds (*editor.getTopLevelComponent());
    const auto right = juce::jmax (0, window.getRight() - editorOnScreen.getRight());
    const auto bottom = juce::jmax (0, window.getBottom() - editorOnScreen.getBottom());
    const auto area = display->userArea;
    // Example: user area ending at x 1920, frame reaching 8 past the editor's right, editor at x
    // 400: room 1512 wide.
    return juce::Point<int> (area.getRight() - right - editorOnScreen.getX(), area.getBottom() - bottom - editorOnScreen.getY());
}

void EditorSizeConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                         const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                         bool isStretchingBottom, bool isStretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);

    // Any drag that also moves the top or left edge returns here.
    if (! (isStretchingRight && isStretchingBottom) || isStretchingTop || isStretchingLeft)
        return;

    const auto room = getRoomOnDisplay();

    if (! room.has_value())
        return;

    // The previous size and the minimum win over the room, so the drag never shrinks an editor
    // already past the edge.
    const int maxWidth = juce::jmax (room->x, previousBounds.getWidth(), getMinimumWidth());
    const int maxHeight = juce::jmax (room->y, previousBounds.getHeight(), getMinimumHeight());

    if (bounds.getWidth() <= maxWidth && bounds.getHeight() <= maxHeight)
        return;

    int width = juce::jmin (bounds.getWidth(), maxWidth), height = juce::jmin (bounds.getHeight(), maxHeight);

    // The proportions stay: the side that is held back takes the other with it.
    if (const auto ratio = getFixedAspectRatio(); ratio > 0.0)
    {
        // Example: ratio 1.5, clipped to 1200 by 700: 1200 / 1.5 = 800 exceeds 700, so the height
        // limits and the width becomes 1050.
        if ((double) width / ratio > (double) height)
            width = juce::jmax (getMinimumWidth(), (int) std::floor ((double) height * ratio));
        else
            height = juce::jmax (getMinimumHeight(), (int) std::floor ((double) width / ratio));
    }

    bounds.setSize (width, height);
}
}
