/*
 * Interface a look implements to place the freezer's hint label, parameter list and four buttons
 * inside the freezer component it is given. The look receives plain components, so it needs
 * nothing else of the freezer.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class ButtonsListBox;

/** How a framework look lays out the freezer (PresetsFreezerComponent). */
struct PresetsFreezerLookMethods
{
    virtual ~PresetsFreezerLookMethods() = default;
    virtual void layoutPresetsFreezer (juce::Component& freezer, juce::Label& hintLabel, ButtonsListBox& parameters,
                                       juce::TextButton& saveAsDefaultButton, juce::TextButton& recallDefaultButton,
                                       juce::TextButton& clearAllButton, juce::TextButton& closeButton) = 0;
};
}
