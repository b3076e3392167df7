#include "controls/ButtonsListBoxModel.h"
#include "controls/ButtonListBoxComponent.h"
#include "controls/ButtonsListBox.h"

namespace corvel
{
ButtonsListBoxModel::ButtonsListBoxModel (ButtonsListBox& owner) : box (&owner)
{
}

int ButtonsListBoxModel::getNumRows()
{
    return names.size();
}

juce::Component* ButtonsListBoxModel::refreshComponentForRow (int row, bool selected, juce::Component* existing)
{
    // Rows past the last name (a list taller than its rows) get a button without text.
    const auto name = names[row];
    auto* rowComponent = dynamic_cast<ButtonListBoxComponent*> (existing);

    if (rowComponent == nullptr)
    {
        delete existing;
        rowComponent = new ButtonListBoxComponent (name);
    }

    auto& button = rowComponent->getButton();

    // In single selection the buttons are radio buttons, so that a ticked one stays ticked
    // when clicked again.
    const int groupId = box != nullptr && ! box->isMultipleSelectionEnabled() ? 1 : 0;

    if (button.getRadioGroupId() != groupId)
        button.setRadioGroupId (groupId, juce::dontSendNotification);

    if (button.getButtonText() != name)
        button.setButtonText (name);

    button.setToggleState (selected, juce::dontSendNotification);
    rowComponent->setRow (row);
    return rowComponent;
}

void ButtonsListBoxModel::selectedRowsChanged (int)
{
    sendSynchronousChangeMessage();
}
}
