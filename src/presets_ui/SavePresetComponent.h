#pragma once

#include "controls/Retranslatable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvel
{
class BankFilter;
class CreateBankComponent;
class CurrentPreset;
class PresetFileManager;
class PresetFileOperations;
class PresetRoots;
class PresetsBanksTreeComponent;
class SavePresetComponent;

/** Hears that the save dialog is done: after a save, and on "cancel". Message thread. */
class SavePresetComponentListener
{
public:
    virtual ~SavePresetComponentListener() = default;
    virtual void saveFinished (SavePresetComponent&) = 0;
};

/**
    The dialog that saves the current state as a preset (or a MIDI map) of its manager: a
    name, a bank chosen in the tree of the user folder, an author and a description. "save"
    (enabled while a name is typed; return in the name or author field does the same) writes
    the file into the chosen bank under the typed name made one legal file name, so it never
    lands outside that bank; nothing is created before the save itself.

    Instead of the form it shows a panel: before replacing a file of that name (replace
    panel), when no bank is chosen or the chosen one is gone (no-bank panel), and when the
    save failed (failure panel: the window stays open, the current preset's author, description
    and dirty flag are as they were; a refused name, a full disk, a folder that cannot be written
    or a presets folder that is a file says why under the message). "new bank..."
    slides up the create-bank panel, which makes a bank in the chosen one (or in the user
    folder) and selects it in the tree; a refused bank name keeps it open, saying why.

    The typed author and description stay between uses; resetToForm brings back the form with
    the create-bank panel collapsed and, in the name field, the name of the user preset in use
    all selected (typing replaces it) or nothing (a factory or designer preset, or none), as
    the window does at every request to show or hide it. The look lays it out.
    Message thread only.
*/
class SavePresetComponent : public juce::Component,
                            public Retranslatable,
                            private juce::Button::Listener,
                            private juce::TextEditor::Listener,
                            private juce::ChangeListener
{
public:
    enum class Mode
    {
        form = 1,
        replace,
        noBank,
        saveFailed
    };

    /** A dialog on the manager's user folder, working on its parts (which must outlive it), its
        folders drawn in the icon style given; a null manager gives a dialog that saves nothing
        (for pictures of the layout). */
    explicit SavePresetComponent (PresetFileManager* presets, int iconFolderStyle = 0);
    ~SavePresetComponent() override;

    void addListener (SavePresetComponentListener*);
    void removeListener (SavePresetComponentListener*);

    /** The form again, the create-bank panel collapsed, the bank of the user preset in use (else
        the one chosen before, else the user folder) chosen, the name field holding that
        preset's name or nothing, the focus in the name when shown. */
    void resetToForm();

    Mode getMode() const noexcept { return mode; }
    /** The bank last chosen for a save or made by the create-bank panel. */
    const juce::File& getCurrentFolder() const noexcept { return currentFolder; }
    /** The file that "replace" writes over. */
    const juce::File& getPendingFile() const noexcept { return pendingFile; }

    /** Slides the create-bank panel up, to make a bank in the bank chosen in the tree (the
        user folder when none is). */
    void openCreateBankPanel();
    /** Slides it back down; the name field takes the keyboard focus. */
    void closeCreateBankPanel();
    /** Makes the bank typed in the panel in the current bank, selects it in the tree, and
        slides the panel back; a name createBank refuses leaves the panel open with the reason
        shown. */
    void createBank (const juce::String& typedName);
    /** Shows the reason in the create-bank panel (empty: none), which grows or shrinks to fit. */
    void showCreateBankReason (const juce::String& reason);

    PresetsBanksTreeComponent& getBanksTree() noexcept { return *banksTree; }
    CreateBankComponent& getCreateBankPanel() noexcept { return *createBankPanel; }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextEditor& getAuthorEditor() noexcept { return authorEditor; }
    juce::TextEditor& getDescriptionEditor() noexcept { return descriptionEditor; }
    juce::TextButton& getNewBankButton() noexcept { return newBankButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getReplaceButton() noexcept { return replaceButton; }
    juce::TextButton& getReplaceCancelButton() noexcept { return replaceCancelButton; }
    juce::TextButton& getNoBankOkButton() noexcept { return noBankOkButton; }
    juce::TextButton& getFailureOkButton() noexcept { return failureOkButton; }
    juce::Label& getFailureMessage() noexcept { return failureMessage; }
    /** The failure panel's second line: why the name was refused, or empty. */
    juce::Label& getFailureDetail() noexcept { return failureDetail; }

    static constexpr int panelSlideMs = 200;

    void retranslate() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void colourChanged() override;

private:
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    /** The animator is done: a collapsed panel hides, so that nothing in it takes the focus. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void save();
    /** Writes the preset with the typed author and description; the failure panel when the
        save could not, with the author and description as they were. */
    void saveInto (const juce::File& target);
    /** The failure panel, with the reason (or nothing) under its message. */
    void showSaveFailure (const juce::String& reason);
    /** The height the create-bank panel slides to while open. */
    int getOpenCreateBankPanelHeight() const;
    void setMode (Mode);
    void slideCreateBankPanel (int height);
    void updateColours();
    /** The name field's hint, in the accent colour. */
    void showNameHint();
    juce::File getChosenBank() const;

    juce::ListenerList<SavePresetComponentListener> listeners;
    // Null for a dialog that saves nothing.
    const PresetRoots* const roots;
    CurrentPreset* const currentPreset;
    PresetFileOperations* const fileOperations;
    const juce::File rootFolder;
    // The tree's bank test, on the tree's listing thread, which may outlive the dialog and the
    // manager; null with no manager.
    const std::unique_ptr<BankFilter> bankFilter;

    juce::Label nameLabel, bankLabel, authorLabel, descriptionLabel;
    juce::TextEditor nameEditor, authorEditor, descriptionEditor;
    std::unique_ptr<PresetsBanksTreeComponent> banksTree;
    juce::TextButton newBankButton, saveButton, cancelButton;
    juce::Label replaceMessage, replaceQuestion;
    juce::TextButton replaceCancelButton, replaceButton;
    juce::Label noBankMessage, noBankHint;
    juce::TextButton noBankOkButton;
    // A save that failed: the message, why (when it is known), and "OK".
    juce::Label failureMessage, failureDetail;
    juce::TextButton failureOkButton;
    std::unique_ptr<CreateBankComponent> createBankPanel;
    int createBankPanelHeight = 0;
    juce::ComponentAnimator animator;

    juce::File currentFolder, pendingFile;
    Mode mode = Mode::form;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetComponent)
};
}
