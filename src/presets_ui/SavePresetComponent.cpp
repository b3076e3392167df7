#include "presets_ui/SavePresetComponent.h"
#include "core/presets/NameRefusalText.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFileManager.h"
#include "core/presets/SaveFailureText.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ControlStyle.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/BankFilter.h"
#include "presets_ui/CreateBankComponent.h"
#include "presets_ui/PresetWindowLayouts.h"
#include "presets_ui/PresetsBanksTreeComponent.h"

#include <cerrno>

namespace corvel
{
namespace
{
juce::File userRootOf (const PresetRoots* roots)
{
    return roots != nullptr ? roots->user : juce::File();
}

/** Chooses in the tree the bank of the current preset when it is one of the user folder's;
    else keeps the bank chosen before, or chooses the user folder itself when none is: a save
    has a bank from the start. A bank below the user folder is chosen once the tree lists it,
    the user folder when the tree's listings show it is gone. */
void chooseCurrentBank (PresetsBanksTreeComponent& tree, const juce::File& root, const CurrentPreset* current)
{
    if (current == nullptr || root == juce::File())
        return;

    const auto currentPath = current->getPath();
    const auto bank = currentPath.isNotEmpty() ? juce::File (currentPath).getParentDirectory() : juce::File();

    if (bank != root && tree.selectFolder (bank, root))
        return;

    // The user folder's own item is there from the start.
    const auto before = tree.getFileTree().getSelectedFile (0);

    if (bank == root || before == juce::File() || ! tree.selectFolder (before, root))
        tree.getFileTree().setSelectedFile (root);
}

/** The current preset's name when it is one of the user folder's, else empty. */
juce::String nameOfUserPresetInUse (const juce::File& root, const PresetRoots* roots, const CurrentPreset* current)
{
    const auto currentPath = current != nullptr ? current->getPath() : juce::String();

    if (currentPath.isEmpty())
        return {};

    const juce::File file (currentPath);
    return presetfile::isInside (file, root) && roots->isUserFile (file) ? file.getFileNameWithoutExtension() : juce::String();
}
}

SavePresetComponent::SavePresetComponent (PresetFileManager* presets, int iconFolderStyle)
    : roots (presets != nullptr ? &presets->getRoots() : nullptr),
      currentPreset (presets != nullptr ? &presets->getCurrentPreset() : nullptr),
      fileOperations (presets != nullptr ? &presets->getFileOperations() : nullptr),
      rootFolder (userRootOf (roots)),
      bankFilter (roots != nullptr ? std::make_unique<BankFilter> (*roots) : nullptr),
      banksTree (std::make_unique<PresetsBanksTreeComponent> (juce::File(), iconFolderStyle)),
      createBankPanel (std::make_unique<CreateBankComponent> (*this)),
      currentFolder (rootFolder)
{
    // Rooted once it knows its banks: the product's own empty folders never show.
    if (bankFilter != nullptr)
        banksTree->setBankFilter (bankFilter->getTest());

    if (rootFolder.getFullPathName().isNotEmpty())
        banksTree->setRoot (rootFolder);

    for (auto* label : { &nameLabel, &bankLabel, &authorLabel, &descriptionLabel })
        label->setJustificationType (juce::Justification::centredLeft);

    for (auto* label : { &replaceMessage, &replaceQuestion, &noBankMessage, &noBankHint, &failureMessage, &failureDetail })
        label->setJustificationType (juce::Justification::centred);

    retranslate();
    // The windows look draws a label's text at a share of its height: the panels' messages
    // bold at the size the layout means, the hint a little smaller, wrapped over the tall
    // space the layout gives it.
    corvel::ControlStyle messageStyle, hintStyle;
    messageStyle.fontScale = 1.3f;
    messageStyle.bold = true;
    hintStyle.fontScale = 0.17f;

    for (auto* message : { &noBankMessage, &failureMessage })
        corvel::ControlStyle::set (*message, messageStyle);

    // The reason under a failure takes the hint's place and size.
    for (auto* hint : { &noBankHint, &failureDetail })
        corvel::ControlStyle::set (*hint, hintStyle);


    descriptionEditor.setMultiLine (true, true);
    // A new line in the description, not a save.
    descriptionEditor.setReturnKeyStartsNewLine (true);

    for (auto* editor : { &nameEditor, &authorEditor })
        editor->addListener (this);

    for (auto* c : std::initializer_list<juce::Component*> { &nameLabel, &nameEditor, &authorLabel, &authorEditor,
                                                             &descriptionLabel, &descriptionEditor, &bankLabel,
                                                             banksTree.get(), &newBankButton, &saveButton, &cancelButton,
                                                             &replaceMessage, &replaceQuestion, &replaceCancelButton,
                                                             &replaceButton, &noBankMessage, &noBankHint, &noBankOkButton,
                                                             &failureMessage, &failureDetail, &failureOkButton })
        addChildComponent (c);

    for (auto* button : { &newBankButton, &saveButton, &cancelButton, &replaceCancelButton, &replaceButton, &noBankOkButton,
                          &failureOkButton })
        button->addListener (this);

    saveButton.setEnabled (false);
    addChildComponent (*createBankPanel);
    animator.addChangeListener (this);

    setMode (Mode::form);
    lookAndFeelChanged();
}

SavePresetComponent::~SavePresetComponent()
{
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);

    for (auto* editor : { &nameEditor, &authorEditor })
        editor->removeListener (this);

    for (auto* button : { &newBankButton, &saveButton, &cancelButton, &replaceCancelButton, &replaceButton, &noBankOkButton,
                          &failureOkButton })
        button->removeListener (this);
}

void SavePresetComponent::addListener (SavePresetComponentListener* listener)
{
    listeners.add (listener);
}

void SavePresetComponent::removeListener (SavePresetComponentListener* listener)
{
    listeners.remove (listener);
}

//==============================================================================
void SavePresetComponent::resetToForm()
{
    // Banks made or removed elsewhere meanwhile, and a user folder made after the dialog (by
    // the system, or by the user again), show.
    banksTree->rescan();

    setMode (Mode::form);
    animator.cancelAnimation (createBankPanel.get(), false);
    createBankPanel->showReason ({});
    createBankPanel->setBounds (0, getHeight(), getWidth(), 0);
    createBankPanel->setVisible (false);

    // Opened on the bank of the preset in use: a first save needs no bank picked.
    chooseCurrentBank (*banksTree, rootFolder, currentPreset);

    // The name of the user preset in use, all selected (typing replaces it); else nothing: a
    // name kept from an earlier save would have Return overwrite that preset with this sound.
    nameEditor.setText (nameOfUserPresetInUse (rootFolder, roots, currentPreset), false);
    saveButton.setEnabled (nameEditor.getTotalNumChars() > 0);
    nameEditor.selectAll();

    if (isShowing())
        nameEditor.grabKeyboardFocus();
}

void SavePresetComponent::setMode (Mode newMode)
{
    mode = newMode;

    for (auto* c : std::initializer_list<juce::Component*> { &nameLabel, &nameEditor, &authorLabel, &authorEditor,
                                                             &descriptionLabel, &descriptionEditor, &bankLabel,
                                                             banksTree.get(), &newBankButton, &saveButton, &cancelButton })
        c->setVisible (mode == Mode::form);

    for (auto* c : std::initializer_list<juce::Component*> { &replaceMessage, &replaceQuestion, &replaceCancelButton, &replaceButton })
        c->setVisible (mode == Mode::replace);

    for (auto* c : std::initializer_list<juce::Component*> { &noBankMessage, &noBankHint, &noBankOkButton })
        c->setVisible (mode == Mode::noBank);

    for (auto* c : std::initializer_list<juce::Component*> { &failureMessage, &failureDetail, &failureOkButton })
        c->setVisible (mode == Mode::saveFailed);
}

juce::File SavePresetComponent::getChosenBank() const
{
    // The tree lists a bank a moment after it was asked for; a save meanwhile goes there.
    if (banksTree->getPendingSelection() != nullptr)
        return banksTree->getSelectedFolder();

    return banksTree->getFileTree().getSelectedFile (0);
}

//==============================================================================
void SavePresetComponent::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        save();
    else if (button == &cancelButton)
        listeners.call ([this] (SavePresetComponentListener& l) { l.saveFinished (*this); });
    else if (button == &replaceButton)
        saveInto (pendingFile);
    else if (button == &newBankButton)
        openCreateBankPanel();
    else if (button == &replaceCancelButton || button == &noBankOkButton || button == &failureOkButton)
        setMode (Mode::form);
}

void SavePresetComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == &nameEditor)
        saveButton.setEnabled (nameEditor.getTotalNumChars() > 0);
}

void SavePresetComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    if (mode == Mode::form && nameEditor.getTotalNumChars() > 0)
        save();
}

void SavePresetComponent::save()
{
    if (fileOperations == nullptr || nameEditor.getTotalNumChars() == 0)
        return;

    // No bank can be chosen nor made in a presets folder that is a file: say so, not "choose one".
    if (rootFolder.existsAsFile())
    {
        showSaveFailure (describeSaveFailure (ENOTDIR));
        return;
    }

    currentFolder = getChosenBank();

    // Nor in a presets folder, or a bank, that a loop of links stands for: the folder cannot be
    // reached, whatever bank is chosen or made.
    if (presetfile::cannotBeReached (currentFolder != juce::File() ? currentFolder : rootFolder))
    {
        showSaveFailure (describeNameRefusal (presetfile::NameRefusal::unreachableFolder));
        return;
    }

    if (currentFolder == juce::File() || ! currentFolder.isDirectory())
    {
        setMode (Mode::noBank);
        return;
    }

    // The typed name, made one legal file name, in the chosen bank: never a path of its own.
    auto why = presetfile::NameRefusal::none;
    const auto target = roots->getUserPresetFileIn (currentFolder, nameEditor.getText(), &why);

    if (target == juce::File())
    {
        showSaveFailure (describeNameRefusal (why));
        return;
    }

    if (target.exists())
    {
        pendingFile = target;
        setMode (Mode::replace);
        return;
    }

    saveInto (target);
}

void SavePresetComponent::saveInto (const juce::File& target)
{
    if (fileOperations == nullptr)
        return;

    int error = 0;
    auto unreadable = presetfile::Refusal::none;

    // The typed author and description are the preset's only once it is saved; a failed save
    // leaves the ones in use as they were.
    const CurrentPreset::PresetInfo typed { authorEditor.getText(), descriptionEditor.getText() };
    const auto saved = fileOperations->savePreset (target, &error, &unreadable, &typed);

    if (! saved)
    {
        showSaveFailure (describeSaveFailure (error, unreadable));
        return;
    }

    setMode (Mode::form);
    listeners.call ([this] (SavePresetComponentListener& l) { l.saveFinished (*this); });
}

void SavePresetComponent::showSaveFailure (const juce::String& reason)
{
    failureDetail.setText (reason, juce::dontSendNotification);
    setMode (Mode::saveFailed);
}

//==============================================================================
void SavePresetComponent::openCreateBankPanel()
{
    currentFolder = getChosenBank();

    if (currentFolder == juce::File() || ! currentFolder.exists())
        currentFolder = rootFolder;

    if (! currentFolder.isDirectory())
        return;

    createBankPanel->showReason ({});
    slideCreateBankPanel (getOpenCreateBankPanelHeight());
    createBankPanel->focusBankName();
}

int SavePresetComponent::getOpenCreateBankPanelHeight() const
{
    return juce::jmin (getHeight(), createBankPanel->getWantedHeight (createBankPanelHeight));
}

void SavePresetComponent::showCreateBankReason (const juce::String& reason)
{
    createBankPanel->showReason (reason);

    if (createBankPanel->isVisible())
        slideCreateBankPanel (getOpenCreateBankPanelHeight());
}

void SavePresetComponent::closeCreateBankPanel()
{
    slideCreateBankPanel (0);

    // Only what is on screen can take the focus (a dialog drawn offscreen is not).
    if (nameEditor.isShowing())
        nameEditor.grabKeyboardFocus();
}

void SavePresetComponent::createBank (const juce::String& typedName)
{
    if (fileOperations != nullptr && typedName.isNotEmpty())
    {
        auto why = presetfile::NameRefusal::none;
        const auto bank = fileOperations->createBank (currentFolder, typedName, &why);

        // The panel stays open for the name to be mended.
        if (why != presetfile::NameRefusal::none)
        {
            showCreateBankReason (describeNameRefusal (why));
            return;
        }

        if (bank != juce::File())
        {
            currentFolder = bank;
            banksTree->selectFolder (bank);
        }
    }

    closeCreateBankPanel();
}

void SavePresetComponent::slideCreateBankPanel (int height)
{
    createBankPanel->setVisible (true);
    animator.animateComponent (createBankPanel.get(), { 0, getHeight() - height, getWidth(), height }, 1.0f, panelSlideMs,
                               false, 1.0, 0.0);
}

void SavePresetComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! animator.isAnimating (createBankPanel.get()) && createBankPanel->getHeight() < 1)
        createBankPanel->setVisible (false);
}

//==============================================================================
void SavePresetComponent::resized()
{
    // Laid out only under the framework's looks, which draw it; another look leaves it as it is.
    const bool framed = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()) != nullptr;

    if (framed)
        createBankPanelHeight = getCreateBankPanelHeight (*this);

    // A slide in progress ends where it was going; an open panel stays open at its height.
    if (animator.isAnimating (createBankPanel.get()))
        animator.cancelAnimation (createBankPanel.get(), true);

    const int panelHeight = createBankPanel->getHeight() < 1 ? 0 : getOpenCreateBankPanelHeight();
    createBankPanel->setBounds (0, getHeight() - panelHeight, getWidth(), panelHeight);

    if (! framed)
        return;

    layoutSaveForm (*this, { nameLabel, nameEditor, authorLabel, authorEditor, descriptionLabel, descriptionEditor,
                             newBankButton, saveButton, cancelButton, bankLabel, banksTree.get() });
    layoutReplacePanel (*this, replaceMessage, replaceQuestion, replaceCancelButton, replaceButton);
    layoutNoBankPanel (*this, noBankMessage, noBankHint, noBankOkButton);
    layoutNoBankPanel (*this, failureMessage, failureDetail, failureOkButton);
}

void SavePresetComponent::retranslate()
{
    namePresetFields (nameLabel, bankLabel, authorLabel, descriptionLabel);
    replaceMessage.setText (TRANS ("A preset with this name already exists!"), juce::dontSendNotification);
    replaceQuestion.setText (TRANS ("Do you want to replace it?"), juce::dontSendNotification);
    noBankMessage.setText (TRANS ("No presets bank selected!"), juce::dontSendNotification);
    noBankHint.setText (TRANS ("Please select an existing one if any, or create\na new one with the \"new bank\" button."),
                        juce::dontSendNotification);
    failureMessage.setText (TRANS ("The preset could not be saved."), juce::dontSendNotification);

    newBankButton.setButtonText (TRANS ("new bank") + "...");
    saveButton.setButtonText (TRANS ("save"));
    cancelButton.setButtonText (TRANS ("cancel"));
    replaceCancelButton.setButtonText (TRANS ("cancel"));
    replaceButton.setButtonText (TRANS ("replace"));
    noBankOkButton.setButtonText (TRANS ("OK"));
    failureOkButton.setButtonText (TRANS ("OK"));
    showNameHint();

    // The look lays the buttons out by their texts.
    resized();
}

void SavePresetComponent::showNameHint()
{
    nameEditor.setTextToShowWhenEmpty (TRANS ("new preset"), findColour (colourIds::accent).darker (0.2f));
}

void SavePresetComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (colourIds::savePresetBackground));
}

void SavePresetComponent::colourChanged()
{
    updateColours();
}

void SavePresetComponent::lookAndFeelChanged()
{
    updateColours();
    showNameHint();

    // Text typed before the look came keeps the colour it was typed in.
    for (auto* editor : { &nameEditor, &authorEditor, &descriptionEditor })
        editor->applyColourToAllText (editor->findColour (juce::TextEditor::textColourId));

    resized();
}

void SavePresetComponent::updateColours()
{
    setOpaque (findColour (colourIds::savePresetBackground).getAlpha() == 255);
    const auto text = findColour (colourIds::savePresetLabelText);

    for (auto* label : { &nameLabel, &bankLabel, &authorLabel, &descriptionLabel, &replaceMessage, &replaceQuestion,
                         &noBankMessage, &noBankHint, &failureMessage, &failureDetail })
        label->setColour (juce::Label::textColourId, text);

    repaint();
}
}
