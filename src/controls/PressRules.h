#pragma once

#include "controls/PopupPressVeto.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/**
    What every press inside a component and its children (an editor, with the windows it holds)
    is held to, whatever class the pressed widget is:

    - A popup-menu press (the right button, or ctrl with the left) never puts a button down: each
      button is watched by a PopupPressVeto from the moment the pointer first enters it, before
      any press, so such a press clicks, toggles and writes nothing, and still reaches the
      parents' mouse listeners, where menus open. (Sliders leave such presses alone themselves:
      AnimatedSlider.)
    - No press or drag leaves the keyboard focus on a button or a drop-down box. JUCE gives the
      focus to the pressed widget, or to the first of its parents' children that takes it when
      the pressed one does not, and a button then answers Return (a drop-down box the arrow
      keys) long after the click: a host's transport key would switch a block unseen. Keys
      reach such a widget only once the user moves the focus to it with the keyboard; text
      fields and lists keep the focus a click gives them.

    It hears the presses as a mouse listener of the root, after the pressed widget has had them.
    Message thread only.
*/
class PressRules : private juce::MouseListener
{
public:
    explicit PressRules (juce::Component& root);
    ~PressRules() override;

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Takes the keyboard focus from a button or drop-down box of the root that holds it. */
    void releaseClickedFocus();

    juce::Component& root;
    PopupPressVeto veto;

    JUCE_DECLARE_NON_COPYABLE (PressRules)
};
}
