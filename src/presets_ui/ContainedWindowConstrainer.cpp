/*
 * Clamps a window to an area after the framework's own size checks have run. A drag of one or more
 * edges clamps only those edges, and any other change of bounds shifts the whole window back
 * inside. When the window is too big to fit, its top-left stays in the area.
 */
#include "presets_ui/ContainedWindowConstrainer.h"

namespace corvel
{
void ContainedWindowConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                              const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                              bool isStretchingBottom, bool isStretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);

    // An empty area or window has nothing to hold inside, so the framework's result stands.
    if (limits.isEmpty() || bounds.isEmpty())
        return;

    if (isStretchingTop || isStretchingLeft || isStretchingBottom || isStretchingRight)
    {
        // Only the edges being dragged move, and none of them past the area's.
        if (isStretchingLeft)
            bounds.setLeft (juce::jmax (bounds.getX(), juce::jmin (limits.getX(), previousBounds.getX())));

        if (isStretchingTop)
            bounds.setTop (juce::jmax (bounds.getY(), juce::jmin (limits.getY(), previousBounds.getY())));

        if (isStretchingRight)
            bounds.setRight (juce::jmin (bounds.getRight(), juce::jmax (limits.getRight(), previousBounds.getRight())));

        if (isStretchingBottom)
            bounds.setBottom (juce::jmin (bounds.getBottom(), juce::jmax (limits.getBottom(), previousBounds.getBottom())));

        return;
    }

    // The far edge is clamped first and the near edge last, so the near edge wins: a window 500
    // wide in an area from 0 to 300 gets jmin (x, -200), then jmax (0, …) = 0.
    bounds.setPosition (juce::jmax (limits.getX(), juce::jmin (bounds.getX(), limits.getRight() - bounds.getWidth())),
                        juce::jmax (limits.getY(), juce::jmin (bounds.getY(), limits.getBottom() - bounds.getHeight())));
}
}
