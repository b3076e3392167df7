#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class SavePresetComponent;

/**
    The panel that slides up from the bottom of the save dialog to make a new bank: a field
    for the bank's name, "create bank" (enabled while the field holds a character; return
    does the same) and "cancel". The dialog makes the bank, selects it and slides the panel
    back; once the dialog is gone its buttons do nothing. Drawn light grey with a darker top
    line under a framework look. Message thread only.
*/
class CreateBankComponent : public juce::Component,
                            private juce::Button::Listener,
                            private juce::TextEditor::Listener
{
public:
    explicit CreateBankComponent (SavePresetComponent& dialog);
    ~CreateBankComponent() override;

    juce::TextEditor& getBankNameEditor() noexcept { return bankNameEditor; }
    juce::TextButton& getCreateButton() noexcept { return createButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    /** All of the name selected and the keyboard focus in its field, as the panel opens. */
    void focusBankName();

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    juce::TextEditor bankNameEditor;
    juce::TextButton createButton, cancelButton;
    juce::Component::SafePointer<SavePresetComponent> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreateBankComponent)
};
}
