#include "controls/PressRules.h"

namespace corvel
{
PressRules::PressRules (juce::Component& rootComponent) : root (rootComponent)
{
    root.addMouseListener (this, true);
}

PressRules::~PressRules()
{
    root.removeMouseListener (this);
}

// JUCE tells the widget under the pointer it entered before it hears a press there.
void PressRules::mouseEnter (const juce::MouseEvent& e)
{
    if (auto* button = dynamic_cast<juce::Button*> (e.originalComponent))
        veto.watch (*button);
}

void PressRules::mouseDown (const juce::MouseEvent&)
{
    releaseClickedFocus();
}

// A drag may have brought a widget to the front, which hands the focus on too.
void PressRules::mouseUp (const juce::MouseEvent&)
{
    releaseClickedFocus();
}

void PressRules::releaseClickedFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused != nullptr && root.isParentOf (focused)
        && (dynamic_cast<juce::Button*> (focused) != nullptr || dynamic_cast<juce::ComboBox*> (focused) != nullptr))
        focused->giveAwayKeyboardFocus();
}
}
