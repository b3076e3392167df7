#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel::windowplacement
{
/** A window's area on the screen with its native frame (title bar and borders the window
    system draws), when it has one. */
juce::Rectangle<int> getOuterBounds (juce::Component& window);

/** Where a window of that outer area goes so that it ends on the area (a display's user
    area): moved left and up by what passes its right and bottom edges, never past its left
    and top ones (a window larger than the area keeps its top-left corner, its title bar, on
    it). */
juce::Point<int> placeWithin (juce::Rectangle<int> outer, juce::Rectangle<int> area);

/**
    In the Standalone the window that holds the editor is the program's own: after the
    editor grows for any reason but a drag of its corner (a panel shown, a size restored), the
    window is moved, if need be, so that its right and bottom edges, with the resize corner,
    stay on its display. A window a host owns (a plug-in editor's top level is the host's or
    the wrapper's component, never a window of ours) is left where the host put it.

    The check runs once the size change is over (the window follows its content after the
    editor), on the message thread.
*/
class OwnWindowKeeper : private juce::AsyncUpdater
{
public:
    explicit OwnWindowKeeper (juce::Component& editor);
    ~OwnWindowKeeper() override;

    /** The editor changed size: its window is looked at once the change is over. */
    void editorResized();

    /** Moves the window now when it passes its display's edges. */
    void keepOnDisplay();

private:
    void handleAsyncUpdate() override;

    juce::Component& editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OwnWindowKeeper)
};
}
