/*
 * Interface a look implements to lay out the save dialog in each of its states: the main form, the
 * replace-confirmation panel and the no-bank panel. Each method receives the dialog component
 * together with the children it has to place. The banks tree is passed as a BanksTreePart pointer
 * rather than a reference. A separate query gives the create-bank panel's height for a dialog.
 */
#pragma once

#include "lookandfeel/methods/BanksTreePart.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{

/** How a framework look lays out the save dialog (SavePresetComponent): its form and the
    panels shown instead of it. */
struct SavePresetLookMethods
{
    virtual ~SavePresetLookMethods() = default;
    virtual void layoutSavePresetForm (juce::Component& dialog, juce::Label& nameLabel, juce::TextEditor& nameEditor,
                                       juce::Label& authorLabel, juce::TextEditor& authorEditor,
                                       juce::Label& descriptionLabel, juce::TextEditor& descriptionEditor,
                                       juce::TextButton& newBankButton, juce::TextButton& saveButton,
                                       juce::TextButton& cancelButton, juce::Label& bankLabel,
                                       BanksTreePart* banksTree) = 0;
    virtual void layoutSavePresetReplacePanel (juce::Component& dialog, juce::Label& alreadyExistsLabel,
                                               juce::Label& replaceQuestionLabel, juce::TextButton& cancelButton,
                                               juce::TextButton& replaceButton) = 0;
    virtual void layoutSavePresetNoBankPanel (juce::Component& dialog, juce::Label& noBankLabel,
                                              juce::Label& pleaseSelectLabel, juce::TextButton& okButton) = 0;
    virtual int getCreateBankPanelHeight (juce::Component& dialog) = 0;
};
}
