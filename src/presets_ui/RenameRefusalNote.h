#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    A one-line note under a name cell of a presets table (over it on the last row) that says
    why a rename was refused. It lies in the list box's parent, over the rows, lets every press
    through, and goes at the next press in the list box or scroll of it, or when its owner
    dismisses it (a new selection, new rows). The field colours of the look. Message thread.
*/
class RenameRefusalNote : public juce::Label,
                          private juce::ScrollBar::Listener
{
public:
    /** The list box must have a parent while the note shows; the note may outlive both. */
    explicit RenameRefusalNote (juce::TableListBox& list);
    ~RenameRefusalNote() override;

    /** Says the reason under the cell, the row scrolled into view; an empty reason only
        dismisses the note. */
    void show (int row, int columnId, const juce::String& reason);
    void dismiss();

    /** From the list box and everything in it. */
    void mouseDown (const juce::MouseEvent&) override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    juce::Component::SafePointer<juce::TableListBox> list;
    // Where the list was scrolled when the note was placed: it stays only while the rows do.
    double scrollStart = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameRefusalNote)
};
}
