#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** A list whose rows are toggle buttons. Its rows take their height from the look-and-feel. */
class ButtonsListBox : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual int getButtonsListBoxRowHeight (ButtonsListBox&) = 0;
    };
};
}
