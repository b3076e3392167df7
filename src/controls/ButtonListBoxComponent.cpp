/*
 * Wraps one animated row button that fills the component. On each click it tells the enclosing
 * ButtonsListBox to set its row's selection to the button's toggle state.
 */
#include "controls/ButtonListBoxComponent.h"
#include "controls/ButtonsListBox.h"

namespace corvel
{
ButtonListBoxComponent::ButtonListBoxComponent (const juce::String& name) : button (std::make_unique<RowButton> (name))
{
    button->animator.attachTo (button.get(), 120, true);
    button->addListener (this);
    addAndMakeVisible (*button);
}

ButtonListBoxComponent::~ButtonListBoxComponent()
{
    button->removeListener (this);
}

void ButtonListBoxComponent::resized()
{
    button->setBounds (getLocalBounds());
}

void ButtonListBoxComponent::buttonClicked (juce::Button*)
{
    // With no ButtonsListBox among the parents, a click changes no selection.
    if (auto* box = button->findParentComponentOfClass<ButtonsListBox>())
        box->setRowSelected (row, button->getToggleState());
}
}
