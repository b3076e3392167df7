#pragma once

#include "controls/DragHandCursor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/**
    The small four-arrow handle from which a modulator (an LFO's frame, a macro, a thumbnail)
    is dragged onto a modulatable control. The drag carries the source's name as its
    description, which is what the controls' drop handler accepts, and shows a snapshot of
    the component it stands for, taken at the scale of the display that shows it so the
    picture is sharp there; the picture hangs from the mouse by its top-left corner.

    A handle outside any juce::DragAndDropContainer does nothing. Its icon takes colour id
    dragHandleIconOver while the mouse is over it or dragging it, dragHandleIcon otherwise.
    The owner sets the tooltip. Message thread only.
*/
class DragStarterComponent : public juce::Component,
                             public juce::SettableTooltipClient
{
public:
    /** componentToSnapshot (not owned) must outlive the handle: usually its parent. */
    DragStarterComponent (juce::Component* componentToSnapshot, const juce::String& sourceName);

    const juce::String& getSourceName() const noexcept { return sourceName; }

    /** The scale of the display that holds the snapshot component, 1 without any display. */
    float getSnapshotScale() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Colour findColourOr (int colourId, juce::Colour fallback) const;

    juce::Component* const componentToSnapshot;
    const juce::String sourceName;
    const juce::Path icon;
    juce::SharedResourcePointer<corvel::DragHandCursor> dragHandCursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragStarterComponent)
};
}
