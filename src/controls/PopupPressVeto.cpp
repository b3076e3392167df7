/*
 * Keeps a list of watched buttons and, as their listener, turns a popup-menu press back to hover
 * the moment the button goes down. Buttons deleted while watched turn into null safe pointers and
 * are skipped.
 */
#include "controls/PopupPressVeto.h"
#include "lookandfeel/PopupMenuClick.h"

namespace corvel
{
PopupPressVeto::~PopupPressVeto()
{
    for (auto& button : watched)
        if (button != nullptr)
            button->removeListener (this);
}

void PopupPressVeto::watch (juce::Button& button)
{
    // Entries for deleted buttons are pruned first, so the list does not grow with every button
    // ever watched.
    watched.removeIf ([] (auto& b) { return b == nullptr; });

    if (watched.contains (&button))
        return;

    button.addListener (this);
    watched.add (&button);
}

void PopupPressVeto::stopWatching (juce::Button& button)
{
    button.removeListener (this);
    watched.removeFirstMatchingValue (&button);
}

void PopupPressVeto::buttonStateChanged (juce::Button* button)
{
    // Held over rather than down: neither the press nor the release then clicks.
    if (button->getState() == juce::Button::buttonDown && isIgnoredButtonPress (juce::ModifierKeys::currentModifiers))
        button->setState (juce::Button::buttonOver);
}
}
