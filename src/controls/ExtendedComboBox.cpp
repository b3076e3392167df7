#include "controls/ExtendedComboBox.h"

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
}
