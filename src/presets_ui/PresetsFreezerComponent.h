#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class ButtonsListBox;

/** The parameter freezer; the look-and-feel lays it out. */
class PresetsFreezerComponent : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void layoutPresetsFreezer (PresetsFreezerComponent&, juce::Label& hintLabel, ButtonsListBox& parameters,
                                           juce::TextButton& saveAsDefaultButton, juce::TextButton& recallDefaultButton,
                                           juce::TextButton& clearAllButton, juce::TextButton& closeButton) = 0;
    };
};
}
