#pragma once

#include "controls/Retranslatable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class SavePresetComponent;

/**
    The panel that slides up from the bottom of the save dialog to make a new bank: a field
    for the bank's name, "create bank" (enabled while the field holds a character; return
    does the same) and "cancel". The dialog makes the bank, selects it and slides the panel
    back; once the dialog is gone its buttons do nothing. A name the dialog refuses keeps the
    panel open with the reason on a line of its own above the row (the panel is twice as high
    then), until the name is edited or the panel opens again. Drawn light grey with a darker
    top line under a framework look. Message thread only.
*/
class CreateBankComponent : public juce::Component,
                            public Retranslatable,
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

    /** Shows why the typed name was refused (empty: no reason, one row again). */
    void showReason (const juce::String& reason);
    bool isShowingReason() const noexcept { return reasonLabel.getText().isNotEmpty(); }
    juce::Label& getReasonLabel() noexcept { return reasonLabel; }

    /** How high the panel wants to be for the row height the dialog's look gives. */
    int getWantedHeight (int rowAreaHeight) const noexcept { return isShowingReason() ? 2 * rowAreaHeight : rowAreaHeight; }

    void retranslate() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void showPlaceholder (const juce::String& text);
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    juce::TextEditor bankNameEditor;
    juce::TextButton createButton, cancelButton;
    juce::Label reasonLabel;
    juce::Component::SafePointer<SavePresetComponent> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreateBankComponent)
};
}
