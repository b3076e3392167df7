#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    Size limits for a window that must stay wholly in sight: inside its parent (the editor)
    when it lives in one, else inside the display's user area. Dragged by its title bar it
    stops at the edges; a stretched edge stops there too; placed by code (shown, or its
    parent resized) it is moved back inside. A window larger than the area keeps its top-left
    corner, with the title bar and its close button, inside.

    Message thread only.
*/
class ContainedWindowConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    ContainedWindowConstrainer() = default;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContainedWindowConstrainer)
};
}
