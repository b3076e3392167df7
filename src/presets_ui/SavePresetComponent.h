#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class PresetsBanksTreeComponent;

/** The save-preset dialog; the look-and-feel lays out its form and panels. */
class SavePresetComponent : public juce::Component
{
public:
    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void layoutSavePresetForm (SavePresetComponent&, juce::Label& nameLabel, juce::TextEditor& nameEditor,
                                           juce::Label& authorLabel, juce::TextEditor& authorEditor,
                                           juce::Label& descriptionLabel, juce::TextEditor& descriptionEditor,
                                           juce::TextButton& newBankButton, juce::TextButton& saveButton,
                                           juce::TextButton& cancelButton, juce::Label& bankLabel,
                                           PresetsBanksTreeComponent* banksTree) = 0;
        virtual void layoutSavePresetReplacePanel (SavePresetComponent&, juce::Label& alreadyExistsLabel,
                                                   juce::Label& replaceQuestionLabel, juce::TextButton& cancelButton,
                                                   juce::TextButton& replaceButton) = 0;
        virtual void layoutSavePresetNoBankPanel (SavePresetComponent&, juce::Label& noBankLabel,
                                                  juce::Label& pleaseSelectLabel, juce::TextButton& okButton) = 0;
        virtual int getCreateBankPanelHeight (SavePresetComponent&) = 0;
    };
};
}
