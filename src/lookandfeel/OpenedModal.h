#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A widget that opens a menu or another modal component hears nothing from JUCE while it is
// up (the pointer's leaving is held back, and the picture the menu covered may not come back
// by itself). These find what a widget's press or call just opened and call back once it has
// closed. Message thread only.
namespace corvel
{
/** The modal component the widget's own handler has just opened: the topmost modal
    component, unless it is the widget itself or one of its ancestors; null when there is none. */
juce::Component* findModalOpenedBy (juce::Component& widget);

/** Calls the function asynchronously, once the modal component has left its modal state. */
void callWhenModalCloses (juce::Component& modal, std::function<void()> function);
}
