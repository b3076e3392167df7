#pragma once

#include "controls/ButtonsPopupMenu.h"

#include <memory>

namespace corvel
{
/**
    A chooser that looks like one button (the tempo-sync rates of the modulators): clicking it
    opens a popup menu whose rows hold `columns` item buttons side by side; clicking one
    selects it, closes the menu, makes the display button show it and tells the listeners.
    The display button is given by the caller, or made from the first item (a text, drawable
    or icon button) and then mirrors the selected item. The list owns every button.

    Indexes outside the items are ignored (panels derive them from parameter values), and the
    menu opens scrolled to the row of the selected item. While the menu is open, clicks on the
    display open no second one; a list destroyed while its menu is open closes the menu.

    Message thread only.
*/
class ButtonsDropDownList : public juce::Component,
                            public juce::Button::Listener,
                            public ButtonsPopupMenu::Listener
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void dropDownItemSelected (ButtonsDropDownList*, int itemIndex) = 0;
    };

    /** Takes every button, the display button (or null) included; items must not be null,
        and columns at least 1. */
    ButtonsDropDownList (const juce::Array<juce::Button*>& itemButtons, juce::Button* displayButton, int numColumns);
    ~ButtonsDropDownList() override;

    /** Listeners are called from the last added to the first; null and repeats are ignored. */
    void addListener (Listener*);
    void removeListener (Listener*);

    /** Selects an item: the display mirrors it and the menu's toggles follow; with notify the
        listeners hear of it. Selecting the selected item, or an index outside the items, does
        nothing. */
    void setSelectedItemIndex (int index, bool notify);
    int getSelectedItemIndex() const noexcept { return selectedIndex; }

    /** Size of the opened menu relative to the list: minimum width and row height. */
    float popupWidthFactor = 1.0f;
    float popupHeightFactor = 1.0f;

    juce::Button& getDisplayButton() noexcept { return *displayButton; }
    ButtonsPopupMenu& getPopup() noexcept { return popup; }
    int getNumItems() const noexcept { return items.size(); }

    /** Opens the menu, as a click on the display does; nothing while it is open. For owners
        that hide the display under a control of their own and open the list themselves. */
    void showPopup();

    /** The menu the display opens, and its options. */
    juce::PopupMenu createPopupMenu();
    juce::PopupMenu::Options getPopupMenuOptions();

    void resized() override;
    void colourChanged() override;
    void buttonClicked (juce::Button*) override;
    void popupMenuItemSelected (ButtonsPopupMenu*, int index) override;

private:
    static std::unique_ptr<juce::Button> makeDisplayButtonLike (juce::Button* firstItem);
    static void menuClosed (int, ButtonsPopupMenu*);
    void copyItemImages();
    void mirrorItem (int index);

    juce::ListenerList<Listener> listeners;
    ButtonsPopupMenu popup;
    std::unique_ptr<juce::Button> displayButton;
    juce::Array<juce::Button*> items;
    juce::OwnedArray<juce::Drawable> normalImages, overImages, downImages;
    const bool displayButtonGiven;
    int selectedIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonsDropDownList)
};
}
