#include "presets_ui/RenameRefusalNote.h"

namespace corvel
{
RenameRefusalNote::RenameRefusalNote (juce::TableListBox& listBox) : list (&listBox)
{
    setInterceptsMouseClicks (false, false);
    setJustificationType (juce::Justification::centred);
    setMinimumHorizontalScale (0.7f);
    setBorderSize ({ 1, 6, 1, 6 });
    listBox.addMouseListener (this, true);
    listBox.getVerticalScrollBar().addListener (this);
}

RenameRefusalNote::~RenameRefusalNote()
{
    if (list != nullptr)
    {
        list->getVerticalScrollBar().removeListener (this);
        list->removeMouseListener (this);
    }
}

void RenameRefusalNote::show (int row, int columnId, const juce::String& reason)
{
    dismiss();
    auto* parent = list != nullptr ? list->getParentComponent() : nullptr;

    if (reason.isEmpty() || parent == nullptr || row < 0)
        return;

    list->scrollToEnsureRowIsOnscreen (row);
    scrollStart = list->getVerticalScrollBar().getCurrentRangeStart();

    // As wide as the reason needs, within the list box; over the cell when the rows end below it.
    const auto cell = list->getCellPosition (columnId, row, true) + list->getPosition();
    const auto height = juce::jmax (1, list->getRowHeight());
    const juce::Font noteFont (0.65f * (float) height);
    const auto wanted = juce::roundToInt (noteFont.getStringWidthFloat (reason)) + getBorderSize().getLeftAndRight() + 2;
    const auto area = list->getBounds();
    const auto width = juce::jmin (area.getWidth(), juce::jmax (cell.getWidth(), wanted));
    const auto x = juce::jlimit (area.getX(), area.getRight() - width, cell.getX());
    const auto y = cell.getBottom() + height <= area.getBottom() ? cell.getBottom() : cell.getY() - height;

    // A field's colours, which every look has: the note reads like the name being typed.
    setColour (backgroundColourId, list->findColour (juce::TextEditor::backgroundColourId));
    setColour (textColourId, list->findColour (juce::TextEditor::textColourId));
    setColour (outlineColourId, list->findColour (juce::TextEditor::focusedOutlineColourId));
    setFont (noteFont);
    setText (reason, juce::dontSendNotification);

    if (getParentComponent() != parent)
        parent->addChildComponent (this);

    setBounds (x, juce::jmax (area.getY(), y), width, height);
    setVisible (true);
    toFront (false);
}

void RenameRefusalNote::dismiss()
{
    setVisible (false);
}

void RenameRefusalNote::mouseDown (const juce::MouseEvent&)
{
    dismiss();
}

void RenameRefusalNote::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    // Told a message late, also of the scroll that brought the row into view for the note.
    if (newRangeStart != scrollStart)
        dismiss();
}
}
