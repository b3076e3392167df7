#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace corvel
{
/**
    The editor's size limits (set by its owner), and while its resize corner is dragged (the
    right and bottom edges stretched) the edge of the display: the editor grows no further
    than its window can from where it stands, so the corner stays on the display, under the
    pointer, and the window does not move under the user's hand. A size past that room which
    the editor already has is kept, not taken away. Without a display nothing more is limited.

    Message thread only.
*/
class EditorSizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit EditorSizeConstrainer (juce::Component& editor);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    /** The largest size the editor may take where it stands with its window (its frame
        included) ending on the display that shows it; nothing while it is not on the screen
        or there is no display. */
    std::optional<juce::Point<int>> getRoomOnDisplay() const;

private:
    juce::Component& editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorSizeConstrainer)
};
}
