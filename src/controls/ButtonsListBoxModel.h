#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class ButtonsListBox;

/**
    The model behind a ButtonsListBox: one ButtonListBoxComponent per visible row, and a
    synchronous change message whenever the list's selection changes (by a click or by the
    owner). Message thread only.
*/
class ButtonsListBoxModel : public juce::ListBoxModel,
                            public juce::ChangeBroadcaster
{
public:
    explicit ButtonsListBoxModel (ButtonsListBox& owner);

    /** The box copies its names here whenever it adds one. */
    void setNames (const juce::StringArray& newNames) { names = newNames; }

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    juce::StringArray names;
    juce::Component::SafePointer<ButtonsListBox> box;
};
}
