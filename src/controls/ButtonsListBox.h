#pragma once

#include "controls/ButtonsListBoxModel.h"
#include "lookandfeel/ColourIds.h"

namespace corvel
{
/**
    A scrolling list of names whose rows are animated toggle buttons: the ticked rows are the
    selection. In single selection a ticked row stays ticked when it is clicked again. Rows
    take the look's preferred height, or grow to fill the box when there are few names.

    Listeners hear of every change of the selection at once (synchronously), whether a click
    or the owner made it, so an owner may be called back from inside its own addItem or
    setItemSelected. Message thread only.
*/
class ButtonsListBox : public juce::Component,
                       private juce::ChangeListener
{
public:
    enum ColourIds
    {
        backgroundColourId = colourIds::buttonsListBoxBackground
    };

    struct Listener
    {
        virtual ~Listener() = default;
        /** The first selected row and its name; -1 and an empty name when none is selected. */
        virtual void buttonsListBoxItemSelected (ButtonsListBox&, const juce::String& name, int row) = 0;
        /** One flag per name: that row is selected. */
        virtual void buttonsListBoxSelectionChanged (ButtonsListBox&, const juce::StringArray& names,
                                                     const juce::Array<bool>& selected) = 0;
    };

    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual int getButtonsListBoxRowHeight (ButtonsListBox&) = 0;
    };

    ButtonsListBox();
    ~ButtonsListBox() override;

    void addListener (Listener*);
    void removeListener (Listener*);

    void setMultipleSelectionEnabled (bool);
    bool isMultipleSelectionEnabled() const noexcept { return multipleSelection; }

    /** Appends a row; selecting it tells the listeners. */
    void addItem (const juce::String& name, bool selected);
    /** Names the rows anew, one name a row; the selection and the scroll stay, and nobody is told. */
    void renameItems (const juce::StringArray& newNames);
    /** Selects or deselects the first row of that name (exact match); unknown names do nothing. */
    void setItemSelected (const juce::String& name, bool selected);
    /** Selects the row (others are deselected first in single selection) or deselects it. */
    void setRowSelected (int row, bool selected);

    const juce::StringArray& getNames() const noexcept { return names; }

    /** The height rows take when the box is not tall enough to share out; 20 at first. */
    void setPreferredRowHeight (int height) { preferredRowHeight = height; }
    int getPreferredRowHeight() const noexcept { return preferredRowHeight; }

    juce::ListBox& getListBox() noexcept { return list; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::ListenerList<Listener> listeners;
    juce::ListBox list;
    ButtonsListBoxModel model;
    juce::StringArray names;
    bool multipleSelection = false;
    int preferredRowHeight = 20;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonsListBox)
};
}
