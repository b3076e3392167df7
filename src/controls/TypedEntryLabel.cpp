#include "controls/TypedEntryLabel.h"

namespace corvel
{
TypedEntryLabel::TypedEntryLabel (const juce::String& labelName, const juce::String& labelText)
    : juce::Label (labelName, labelText)
{
}

TypedEntryLabel::~TypedEntryLabel()
{
    openingClick.watch (nullptr);
}

void TypedEntryLabel::editorShown (juce::TextEditor* shownEditor)
{
    juce::Label::editorShown (shownEditor);

    if (shownEditor != nullptr && shownEditor == getCurrentTextEditor())
    {
        shownEditor->selectAll();
        openingClick.watch (shownEditor);
    }
}

void TypedEntryLabel::editorAboutToBeHidden (juce::TextEditor* closingEditor)
{
    openingClick.watch (nullptr);
    juce::Label::editorAboutToBeHidden (closingEditor);
}

bool TypedEntryLabel::acceptEditedText (juce::TextEditor& textEditor)
{
    if (reader == nullptr)
        return true;

    const auto read = reader (textEditor.getText());

    if (! read.has_value())
    {
        textEditor.selectAll();
        return false;
    }

    if (*read != textEditor.getText())
        textEditor.setText (*read, false);

    return true;
}

// Return, and JUCE's way of taking the text on a click elsewhere or a loss of focus.
void TypedEntryLabel::textEditorReturnKeyPressed (juce::TextEditor& textEditor)
{
    if (&textEditor == getCurrentTextEditor() && ! acceptEditedText (textEditor))
        return;

    juce::Label::textEditorReturnKeyPressed (textEditor);
}

void TypedEntryLabel::inputAttemptWhenModal()
{
    juce::Label::inputAttemptWhenModal();

    // Still open: the text was refused, and the keyboard goes back to it for another try.
    if (auto* openEditor = getCurrentTextEditor())
        openEditor->grabKeyboardFocus();
}

//==============================================================================
void TypedEntryLabel::OpeningClick::watch (juce::TextEditor* newEditor)
{
    if (editor != nullptr)
        editor->removeMouseListener (this);

    editor = newEditor;
    firstPress = true;
    held = false;

    if (newEditor != nullptr)
        newEditor->addMouseListener (this, false);
}

void TypedEntryLabel::OpeningClick::mouseDown (const juce::MouseEvent& e)
{
    // A later click of the multi-click that opened the editor, not a double-click of the
    // user's own in it.
    held = (firstPress || held) && e.getNumberOfClicks() > 1 && ! e.mods.isPopupMenu();
    firstPress = false;
    selectAllWhileHeld();
}

void TypedEntryLabel::OpeningClick::mouseDrag (const juce::MouseEvent&)
{
    selectAllWhileHeld();
}

void TypedEntryLabel::OpeningClick::mouseUp (const juce::MouseEvent&)
{
    selectAllWhileHeld();
}

void TypedEntryLabel::OpeningClick::mouseDoubleClick (const juce::MouseEvent&)
{
    selectAllWhileHeld();
}

void TypedEntryLabel::OpeningClick::selectAllWhileHeld()
{
    if (held && editor != nullptr)
        editor->selectAll();
}
}
