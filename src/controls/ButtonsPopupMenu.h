#pragma once

#include "core/InstanceTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    The item buttons of a drop-down list and their radio selection, and the popup menu that
    shows them in rows of `columns` buttons side by side. It owns every button; it is never
    shown itself: while the menu is open the buttons live in its rows, and between openings
    they have no parent.

    Message thread only.
*/
class ButtonsPopupMenu : public juce::Component,
                         public juce::Button::Listener
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** A button of the menu was chosen (by the user, or selected in code with notification). */
        virtual void popupMenuItemSelected (ButtonsPopupMenu*, int buttonIndex) = 0;
    };

    /**
        One row of the menu: some of the buttons side by side, in equal columns. The menu does
        not pass mouse moves to components inside a row, so the row keeps its buttons' hover
        states in step with the mouse itself, on every tick while it is highlighted. A click on
        the row outside its buttons neither chooses it nor closes the menu. It holds the
        buttons by weak reference: a button that has gone is skipped.
    */
    class MultipleButtonMenuItem : public juce::PopupMenu::CustomComponent
    {
    public:
        MultipleButtonMenuItem (juce::Button* const* firstButton, int count);

        int getNumButtons() const noexcept { return buttons.size(); }
        juce::Button* getButton (int index) const;

        void paint (juce::Graphics&) override;
        void resized() override;
        void getIdealSize (int& idealWidth, int& idealHeight) override;

    private:
        int getColumnWidth() const;

        juce::Array<juce::WeakReference<juce::Component>> buttons;
        InstanceTick::Registration hoverTracking;
    };

    /** Rows of that many buttons; at least 1. */
    explicit ButtonsPopupMenu (int numColumns);
    ~ButtonsPopupMenu() override;

    /** Takes the button; it joins the end of the list. */
    void addButton (juce::Button*);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Selects the button at the index and tells the listeners, unless it was selected
        already (then it is only switched on again). Indexes outside the buttons are ignored. */
    void setSelectedIndex (int index);
    /** Shows the index as selected without telling anyone; ignored outside the buttons. */
    void showSelectedIndex (int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }

    /** A menu of rows of the buttons, each button sized as the given bounds; row r has the
        item ID r + 1. */
    juce::PopupMenu createMenu (juce::Rectangle<int> buttonBounds);

    /** The row of the menu that holds the button (its item ID), or 0 for none. */
    int getRowIdOf (int buttonIndex) const noexcept;

    bool isMenuShowing() const noexcept { return menuShowing; }
    /** The menu opens or has closed. Opening, it remembers the last press, whose click opened
        it: a press on one of its buttons that makes a double-click with that one (by JUCE's
        time and distance, and the events' own times) chooses nothing. The menu may open under
        the pointer, and the second click of a double-click meant for the control that opened
        it would pick the item there. */
    void setMenuShowing (bool showing) noexcept;

    int getNumButtons() const noexcept { return buttons.size(); }
    juce::Button* getButton (int index) const noexcept { return buttons[index]; }
    int getNumColumns() const noexcept { return numColumns; }

    void lookAndFeelChanged() override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void buttonStateChanged (juce::Button*) override;

private:
    void setToggles (int index);
    /** The press going on now makes a double-click with the one that opened the menu. */
    bool continuesOpeningClick() const;

    juce::ListenerList<Listener> listeners;
    juce::OwnedArray<juce::Button> buttons;
    bool menuShowing = false;
    juce::Time openingPressTime;
    juce::Point<float> openingPressPosition;
    int selectedIndex = -1;
    const int numColumns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonsPopupMenu)
};
}
