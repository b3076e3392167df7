#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    Keeps buttons of any class from acting on a popup-menu press (the right button, or ctrl
    with the left; also ctrl, alt and command together), as the framework's animated buttons
    do themselves: controls built around a caller's button watch it with this. The press never
    puts the button down, so it neither clicks (on the press or on the release), toggles nor
    repeats, and the button shows only its hover; the press itself still reaches the button's
    and its parents' mouse listeners (where a popup menu opens).

    It hears of the press through the button's state change, which JUCE sends before a click
    on mouse-down; the modifiers are those the press came with. Message thread only.
*/
class PopupPressVeto : private juce::Button::Listener
{
public:
    PopupPressVeto() = default;
    ~PopupPressVeto() override;

    /** Watching a button twice is watching it once. */
    void watch (juce::Button&);
    void stopWatching (juce::Button&);

private:
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override;

    juce::Array<juce::Component::SafePointer<juce::Button>> watched;

    JUCE_DECLARE_NON_COPYABLE (PopupPressVeto)
};
}
