#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    The pointer over a drag handle and while something is dragged: an open hand of our own
    drawing, white with a dark outline so that it shows over both themes. JUCE 7.0.5's own
    dragging-hand cursor decodes a GIF whose loader reads outside its colour table;
    no code of ours asks for it.

    Held through a juce::SharedResourcePointer<DragHandCursor>: made once while anything holds
    it and gone with the last holder, so no cursor outlives JUCE's shutdown. Message thread.
*/
class DragHandCursor
{
public:
    DragHandCursor();

    const juce::MouseCursor& get() const noexcept { return cursor; }

    /** The cursor's picture, size x size pixels; the hot spot lies at hotSpot (size) within it. */
    static juce::Image drawImage (int size);
    static juce::Point<int> hotSpot (int size) { return { size / 2, size / 2 }; }

    static constexpr int imageSize = 24;

private:
    juce::MouseCursor cursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragHandCursor)
};
}
