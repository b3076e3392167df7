/*
 * Builds a one-button chooser around a ButtonsPopupMenu. The constructor hands each item to the
 * popup, which owns and listens to the items, and keeps its own non-owning list of the same
 * pointers for colours and mirroring. A click on the display runs showPopup, which marks the popup
 * as showing and opens an asynchronous menu. A chosen item comes back through
 * popupMenuItemSelected into setSelectedItemIndex, which updates the display, the popup's toggles
 * and the listeners. When the caller gave no display, one is made from the first item; for
 * drawable items, copies of every item's images are kept so the display can show them later.
 */
#include "controls/ButtonsDropDownList.h"
#include "controls/FilledPathButton.h"
#include "lookandfeel/ColourIds.h"

namespace corvel
{
namespace
{
    /** The button colours the list passes on to its buttons, in this order. */
    constexpr int sharedColourIds[] = {
        juce::TextButton::textColourOnId, juce::TextButton::textColourOffId, juce::TextButton::buttonColourId,
        juce::TextButton::buttonOnColourId,
        juce::DrawableButton::textColourId, juce::DrawableButton::textColourOnId, juce::DrawableButton::backgroundColourId,
        juce::DrawableButton::backgroundOnColourId,
        FilledPathButton::buttonDownColourId, FilledPathButton::buttonColourId, FilledPathButton::buttonOverColourId,
        FilledPathButton::pathOnColourId, FilledPathButton::pathColourId, FilledPathButton::pathOverColourId
    };

    // Gives the caller a new copy to own, or null when the item has no such image; the OwnedArrays
    // below take these copies.
    juce::Drawable* copyOf (const juce::Drawable* drawable)
    {
        return drawable != nullptr ? drawable->createCopy().release() : nullptr;
    }
}

ButtonsDropDownList::ButtonsDropDownList (const juce::Array<juce::Button*>& itemButtons, juce::Button* display,
                                          int numColumns)
    : popup (numColumns), displayButton (display), displayButtonGiven (display != nullptr)
{
    for (auto* item : itemButtons)
        popup.addButton (item);

    popup.addListener (this);
    // A second, non-owning list of the same buttons: the popup deletes them, and this list serves
    // colours, mirroring and the index range check.
    items = itemButtons;

    if (displayButton == nullptr)
    {
        // On an empty list getFirst gives null, and the display becomes a text button without
        // text.
        displayButton = makeDisplayButtonLike (itemButtons.getFirst());
        copyItemImages();
    }

    // Triggered on mouse-down, the display opens the menu on the press itself, so that press is
    // the last mouse-down the popup records in setMenuShowing.
    displayButton->setTriggeredOnMouseDown (true);
    displayButton->setWantsKeyboardFocus (false);
    addAndMakeVisible (*displayButton);
    displayButton->setBounds (getLocalBounds());
    displayButton->addListener (this);

    // Pushes the list's colours to the new buttons now, as no colourChanged has run for them yet.
    colourChanged();
}

ButtonsDropDownList::~ButtonsDropDownList()
{
    // An open menu would outlive its buttons and the look it draws with (the editor's): it
    // closes with the list.
    if (popup.isMenuShowing())
        juce::PopupMenu::dismissAllActiveMenus();

    // Detaches from the display and the popup first, so neither calls back into a list being torn
    // down; items.clear only drops pointers, as the popup deletes the buttons.
    displayButton->removeListener (this);
    popup.removeListener (this);
    downImages.clear();
    overImages.clear();
    normalImages.clear();
    items.clear();
    displayButton.reset();
}

std::unique_ptr<juce::Button> ButtonsDropDownList::makeDisplayButtonLike (juce::Button* first)
{
    // The display copies the first item's kind: a DrawableButton of the same style, whose images
    // come later from copyItemImages and mirrorItem.
    if (auto* drawable = dynamic_cast<juce::DrawableButton*> (first))
        return std::make_unique<juce::DrawableButton> (drawable->getName(), drawable->getStyle());

    if (auto* icon = dynamic_cast<FilledPathButton*> (first))
    {
        // An icon display starts with the first item's paths; mirrorItem copies the selected
        // item's paths into it later.
        auto display = std::make_unique<FilledPathButton> (icon->getName(), icon->normalPath);
        display->onPath = icon->onPath;
        display->overPath = icon->overPath;
        return display;
    }

    // A text button, or any other kind: its text.
    return std::make_unique<juce::TextButton> (first != nullptr ? first->getButtonText() : juce::String());
}

void ButtonsDropDownList::copyItemImages()
{
    // Only a drawable display can show images, so other displays keep no copies.
    if (dynamic_cast<juce::DrawableButton*> (displayButton.get()) == nullptr)
        return;

    for (auto* item : items)
    {
        // One entry per item in each array, null for items that are not drawable buttons, so index
        // i of the arrays belongs to item i.
        auto* drawable = dynamic_cast<juce::DrawableButton*> (item);
        normalImages.add (drawable != nullptr ? copyOf (drawable->getNormalImage()) : nullptr);
        overImages.add (drawable != nullptr ? copyOf (drawable->getOverImage()) : nullptr);
        downImages.add (drawable != nullptr ? copyOf (drawable->getDownImage()) : nullptr);
    }
}

void ButtonsDropDownList::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void ButtonsDropDownList::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void ButtonsDropDownList::resized()
{
    displayButton->setBounds (getLocalBounds());
}

void ButtonsDropDownList::colourChanged()
{
    for (auto id : sharedColourIds)
    {
        // Only colours the list or its look knows: asking a look for one it lacks is an error
        // (a list built before it joins a window of our look).
        if (! isColourSpecified (id) && ! getLookAndFeel().isColourSpecified (id))
            continue;

        // Without inheriting from parents: the colour comes from the list itself or, failing that,
        // from its look.
        const auto colour = findColour (id, false);
        displayButton->setColour (id, colour);

        for (auto* item : items)
            if (item != nullptr)
                item->setColour (id, colour);
    }

    // The display's own colours, from the list, a parent or the look, when one has them.
    auto knows = [this] (int id)
    {
        // Walks the list and its parents, then the look: the same places findColour with
        // inheritance searches below.
        for (auto* c = static_cast<juce::Component*> (this); c != nullptr; c = c->getParentComponent())
            if (c->isColourSpecified (id))
                return true;

        return getLookAndFeel().isColourSpecified (id);
    };

    // The drop-down's own colours override, on the display only, the shared text and background
    // colours copied above.
    if (knows (colourIds::dropDownButtonText))
        displayButton->setColour (juce::TextButton::textColourOffId, findColour (colourIds::dropDownButtonText, true));

    if (knows (colourIds::dropDownButtonBackground))
        displayButton->setColour (juce::TextButton::buttonColourId, findColour (colourIds::dropDownButtonBackground, true));

    repaint();
}

juce::PopupMenu ButtonsDropDownList::createPopupMenu()
{
    // Each item button is sized as the list itself at origin, so a menu row of n columns asks to
    // be n lists wide.
    auto menu = popup.createMenu (getBoundsInParent().withZeroOrigin());
    // The menu draws with the list's look rather than a default one.
    menu.setLookAndFeel (&getLookAndFeel());
    return menu;
}

juce::PopupMenu::Options ButtonsDropDownList::getPopupMenuOptions()
{
    // Example: a list 80 by 24 with factors 1.5 and 1 asks for a menu at least 120 wide with rows
    // 24 high; with 3 columns and item 4 selected, row 4 / 3 + 1 = 2 is kept in view, and with
    // nothing selected getRowIdOf gives 0 and no row is forced.
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (this)
                       .withMinimumWidth (juce::roundToInt ((float) getWidth() * popupWidthFactor))
                       .withStandardItemHeight (juce::roundToInt ((float) getHeight() * popupHeightFactor))
                       .withMaximumNumColumns (popup.getNumColumns());

    // Row IDs count rows from 1: the row that holds the selected button stays in view.
    if (const auto row = popup.getRowIdOf (popup.getSelectedIndex()); row > 0)
        options = options.withItemThatMustBeVisible (row);

    return options;
}

void ButtonsDropDownList::buttonClicked (juce::Button* button)
{
    // Item button clicks never arrive here, as the list listens only to the display.
    if (button == displayButton.get())
        showPopup();
}

void ButtonsDropDownList::showPopup()
{
    // Stops a second menu while the first is open; the flag clears in menuClosed.
    if (popup.isMenuShowing())
        return;

    popup.setMenuShowing (true);
    // forComponent hands menuClosed the popup, or null if it was deleted before the menu closed;
    // the result code is ignored, as choices arrive through the buttons.
    createPopupMenu().showMenuAsync (getPopupMenuOptions(), juce::ModalCallbackFunction::forComponent (menuClosed, &popup));
}

void ButtonsDropDownList::menuClosed (int, ButtonsPopupMenu* closedPopup)
{
    if (closedPopup != nullptr)
        closedPopup->setMenuShowing (false);
}

void ButtonsDropDownList::popupMenuItemSelected (ButtonsPopupMenu*, int index)
{
    // The popup has already toggled its buttons; this brings the list's own index, the display and
    // the listeners in line, always notifying, as the user chose.
    setSelectedItemIndex (index, true);
}

void ButtonsDropDownList::setSelectedItemIndex (int index, bool notify)
{
    // Also rejects -1, so the selection cannot be cleared through here.
    if (index == selectedIndex || ! juce::isPositiveAndBelow (index, items.size()))
        return;

    selectedIndex = index;

    // A display given by the caller is left to the caller.
    if (! displayButtonGiven)
        mirrorItem (index);

    // Toggles the menu's buttons without the popup notifying back here.
    popup.showSelectedIndex (index);

    if (notify)
        listeners.call ([this, index] (Listener& l) { l.dropDownItemSelected (this, index); });
}

void ButtonsDropDownList::mirrorItem (int index)
{
    auto* item = items[index];

    // Text items set the display's text whatever kind of button the display is; other items are
    // mirrored only when the display is of a matching kind.
    if (auto* text = dynamic_cast<juce::TextButton*> (item))
    {
        displayButton->setButtonText (text->getButtonText());
    }
    else if (auto* drawable = dynamic_cast<juce::DrawableButton*> (displayButton.get()))
    {
        // An item without images leaves the display as it is.
        if (normalImages[index] != nullptr)
            drawable->setImages (normalImages[index], overImages[index], downImages[index]);
    }
    else if (auto* icon = dynamic_cast<FilledPathButton*> (displayButton.get()))
    {
        // A non-icon item leaves an icon display showing its last paths.
        if (auto* itemIcon = dynamic_cast<FilledPathButton*> (item))
        {
            icon->normalPath = itemIcon->normalPath;
            icon->onPath = itemIcon->onPath;
            icon->overPath = itemIcon->overPath;
            icon->pathInsets = itemIcon->pathInsets;
            icon->repaint();
        }
    }
}
}
