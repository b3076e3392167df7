#include "controls/ExtendedComboBox.h"
#include "lookandfeel/OpenedModal.h"

namespace corvel
{
ExtendedComboBox::ExtendedComboBox()
{
    addMouseListener (&childCrossings, true);
}

ExtendedComboBox::~ExtendedComboBox()
{
    removeMouseListener (&childCrossings);
}

void ExtendedComboBox::setItemTexts (const juce::StringArray& texts)
{
    // Read first: JUCE counts an item as chosen only while the box shows its text.
    const auto chosen = getSelectedId();

    for (int i = 0; i < texts.size(); ++i)
    {
        if (indexOfItemId (i + 1) < 0)
            addItem (texts[i], i + 1);
        else
            changeItemText (i + 1, texts[i]);
    }

    // JUCE's label keeps the old text of the chosen item until it is chosen again.
    if (chosen != 0)
        setSelectedId (chosen, juce::dontSendNotification);
}

void ExtendedComboBox::mouseEnter (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseEnter (e);
    repaint();
}

void ExtendedComboBox::mouseExit (const juce::MouseEvent& e)
{
    juce::ComboBox::mouseExit (e);
    repaint();
}

void ExtendedComboBox::showPopup()
{
    juce::ComboBox::showPopup();

    auto* list = findModalOpenedBy (*this);

    if (list == nullptr)
        return;

    // The list's place on the screen, drawn again by the window under it once it has closed.
    const auto covered = list->getScreenBounds();
    callWhenModalCloses (*list, [box = juce::Component::SafePointer<ExtendedComboBox> (this), covered]
                         {
                             if (box == nullptr)
                                 return;

                             if (auto* window = box->getTopLevelComponent())
                                 window->repaint (window->getLocalArea (nullptr, covered));
                         });
}
}
