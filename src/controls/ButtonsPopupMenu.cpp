/*
 * Holds the item buttons of a drop-down, their single selection and the popup menu made from them.
 * createMenu groups the buttons into MultipleButtonMenuItem rows, moving them into those rows. A
 * click on a button dismisses the menu and goes through setSelectedIndex, which toggles the
 * buttons and tells listeners. setMenuShowing records the press that opened the menu, and
 * continuesOpeningClick turns a later press that forms a double-click with it into a hover, so it
 * chooses nothing. Each row follows the mouse itself, repainting on ticks while highlighted.
 */
#include "controls/ButtonsPopupMenu.h"
#include "controls/EditorTick.h"

namespace corvel
{
//==============================================================================
ButtonsPopupMenu::MultipleButtonMenuItem::MultipleButtonMenuItem (juce::Button* const* firstButton, int count)
    : juce::PopupMenu::CustomComponent (false)
{
    // Null entries are skipped, so a row may hold fewer buttons than count; adding each as a child
    // takes it out of the popup or an earlier row.
    for (int i = 0; i < count; ++i)
    {
        if (auto* button = firstButton[i])
        {
            buttons.add (button);
            addAndMakeVisible (button);
        }
    }
}

juce::Button* ButtonsPopupMenu::MultipleButtonMenuItem::getButton (int index) const
{
    // Null when the index is out of range or the button has been deleted.
    return dynamic_cast<juce::Button*> (buttons[index].get());
}

int ButtonsPopupMenu::MultipleButtonMenuItem::getColumnWidth() const
{
    // Integer division: a row 301 wide with 3 buttons gives columns of 100, leaving the last pixel
    // empty.
    return buttons.isEmpty() ? 0 : getWidth() / buttons.size();
}

void ButtonsPopupMenu::MultipleButtonMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    // Takes every button to be the size of the first, as createMenu sets them; with no live first
    // button the sizes stay as the menu passed them.
    if (auto* first = getButton (0))
    {
        idealWidth = buttons.size() * first->getWidth();
        idealHeight = first->getHeight();
    }
}

void ButtonsPopupMenu::MultipleButtonMenuItem::resized()
{
    const auto columnWidth = getColumnWidth();

    for (int i = 0; i < buttons.size(); ++i)
        if (auto* button = getButton (i))
            button->setBounds (i * columnWidth, 0, columnWidth, getHeight());
}

void ButtonsPopupMenu::MultipleButtonMenuItem::paint (juce::Graphics&)
{
    // A pressed button keeps its down state, so hover tracking never cancels a press in progress.
    auto setState = [] (juce::Button& button, juce::Button::ButtonState wanted)
    {
        if (button.getState() != juce::Button::buttonDown && button.getState() != wanted)
            button.setState (wanted);
    };

    if (! isItemHighlighted())
    {

        // Leaving the row drops hover only; a pressed button stays down.
        for (int i = 0; i < buttons.size(); ++i)
            if (auto* button = getButton (i); button != nullptr && button->getState() == juce::Button::buttonOver)
                button->setState (juce::Button::buttonNormal);

        return;
    }

    // Mouse x in the row's own coordinates.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    const auto x = juce::roundToInt (mouse.x) - getScreenX();
    const auto columnWidth = getColumnWidth();

    for (int i = 0; i < buttons.size(); ++i)
    {
        const auto start = i * columnWidth;

        if (auto* button = getButton (i))
            setState (*button, start < x && x <= start + columnWidth ? juce::Button::buttonOver : juce::Button::buttonNormal);
    }

    // Each tick repaints, which runs this again, until the row is not highlighted any more.
    if (! hoverTracking.isRegistered())
        hoverTracking = InstanceTick::Registration (editortick::of (*this), [this]
        {
            // Returns false, without repainting, once the row loses the highlight or is no longer
            // showing.
            if (! isItemHighlighted() || ! isShowing())
                return false;

            repaint();
            return true;
        });

    // A tick is requested on every paint, not only when the registration is made.
    hoverTracking.requestTick();
}

//==============================================================================
ButtonsPopupMenu::ButtonsPopupMenu (int columns) : numColumns (juce::jmax (1, columns))
{
    // Columns below 1 trip the assertion in debug builds and are clamped to 1 in the initializer.
    jassert (columns >= 1);
}

ButtonsPopupMenu::~ButtonsPopupMenu()
{
    // Listeners come off before the OwnedArray deletes the buttons; rows still holding them then
    // see null weak references.
    for (auto* button : buttons)
        button->removeListener (this);

    buttons.clear();
}

void ButtonsPopupMenu::addButton (juce::Button* button)
{
    if (button == nullptr)
        return;

    button->addListener (this);
    buttons.add (button);
    // A hidden child of the popup, which is never shown, until createMenu moves it into a row.
    addChildComponent (button);
}

void ButtonsPopupMenu::setToggles (int index)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (i != index)
            buttons.getUnchecked (i)->setToggleState (false, juce::dontSendNotification);

    // Unchecked access: callers check the index first.
    buttons.getUnchecked (index)->setToggleState (true, juce::dontSendNotification);
}

void ButtonsPopupMenu::showSelectedIndex (int index)
{
    if (! juce::isPositiveAndBelow (index, buttons.size()))
        return;

    // Same index: only switched on again, as a click on a button that toggles itself may have
    // switched it off.
    if (index == selectedIndex)
    {
        buttons.getUnchecked (index)->setToggleState (true, juce::dontSendNotification);
        return;
    }

    selectedIndex = index;
    setToggles (index);
}

void ButtonsPopupMenu::setSelectedIndex (int index)
{
    if (! juce::isPositiveAndBelow (index, buttons.size()))
        return;

    // Compared before showSelectedIndex stores the new index; afterwards the two would always
    // match.
    const auto changed = index != selectedIndex;
    showSelectedIndex (index);

    if (changed)
        listeners.call ([this, index] (Listener& l) { l.popupMenuItemSelected (this, index); });
}

int ButtonsPopupMenu::getRowIdOf (int buttonIndex) const noexcept
{
    // Example: with 4 columns, button 9 sits in row 9 / 4 + 1 = 3.
    return juce::isPositiveAndBelow (buttonIndex, buttons.size()) ? buttonIndex / numColumns + 1 : 0;
}

juce::PopupMenu ButtonsPopupMenu::createMenu (juce::Rectangle<int> buttonBounds)
{
    juce::PopupMenu menu;
    const auto numButtons = buttons.size();

    // Example: 7 buttons in 3 columns make rows of 3, 3 and 1 buttons, with IDs 1, 2 and 3.
    for (int first = 0, row = 0; first < numButtons; first += numColumns, ++row)
    {
        const auto count = juce::jmin (numColumns, numButtons - first);

        // Sized before the row is made, so the row's getIdealSize reads the new size.
        for (int i = first; i < first + count; ++i)
            buttons.getUnchecked (i)->setBounds (buttonBounds);

        // The row's item ID is what getRowIdOf returns for its buttons.
        menu.addCustomItem (row + 1, std::make_unique<MultipleButtonMenuItem> (buttons.begin() + first, count), nullptr, {});
    }

    return menu;
}

void ButtonsPopupMenu::lookAndFeelChanged()
{
    // Each button gets the popup's look explicitly, so it keeps that look while parented inside a
    // menu row.
    for (auto* button : buttons)
        button->setLookAndFeel (&getLookAndFeel());
}

void ButtonsPopupMenu::resized()
{
    // createMenu sets the bounds again before each opening.
    for (auto* button : buttons)
        button->setSize (getWidth(), getHeight());
}

void ButtonsPopupMenu::setMenuShowing (bool showing) noexcept
{
    menuShowing = showing;

    // Only opening records a press; after closing, menuShowing being false already stops
    // continuesOpeningClick from matching.
    if (showing)
    {
        const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
        openingPressTime = mouse.getLastMouseDownTime();
        openingPressPosition = mouse.getLastMouseDownPosition();
    }
}

bool ButtonsPopupMenu::continuesOpeningClick() const
{
    // JUCE counts a double-click within one window only; the menu may be a window of its own.
    constexpr float maxDistance = 8.0f;  // JUCE's, for a mouse
    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto pressTime = mouse.getLastMouseDownTime();
    const auto offset = mouse.getLastMouseDownPosition() - openingPressPosition;

    // Example: opened by a press at (100, 50), a new press within the double-click timeout at
    // (104, 53) is 4 and 3 away, both under 8, so it continues the opening click; pressTime >
    // openingPressTime requires a newer press than the recorded one.
    return menuShowing && pressTime > openingPressTime
        && (pressTime - openingPressTime).inMilliseconds() < juce::MouseEvent::getDoubleClickTimeout()
        && std::abs (offset.x) < maxDistance && std::abs (offset.y) < maxDistance;
}

void ButtonsPopupMenu::buttonStateChanged (juce::Button* button)
{
    // Held over rather than down: neither the press nor its release then clicks.
    if (button->getState() == juce::Button::buttonDown && continuesOpeningClick())
        button->setState (juce::Button::buttonOver);
}

void ButtonsPopupMenu::buttonClicked (juce::Button* button)
{
    // Buttons not in the list give -1 and are ignored.
    const auto index = buttons.indexOf (button);

    if (index < 0)
        return;

    // The menu is dismissed before listeners hear of the choice.
    juce::PopupMenu::dismissAllActiveMenus();
    setSelectedIndex (index);
}
}
