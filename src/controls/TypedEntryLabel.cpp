#include "controls/TypedEntryLabel.h"

namespace corvel
{
TypedEntryLabel::TypedEntryLabel (const juce::String& componentName, const juce::String& labelText)
    : juce::Label (componentName, labelText)
{
}

TypedEntryLabel::~TypedEntryLabel()
{
    openingClick.watch (nullptr);
}

void TypedEntryLabel::editorShown (juce::TextEditor* editor)
{
    juce::Label::editorShown (editor);

    if (editor != nullptr && editor == getCurrentTextEditor())
    {
        editor->selectAll();
        openingClick.watch (editor);
    }
}

void TypedEntryLabel::editorAboutToBeHidden (juce::TextEditor* editor)
{
    openingClick.watch (nullptr);
    juce::Label::editorAboutToBeHidden (editor);
}

bool TypedEntryLabel::acceptEditedText (juce::TextEditor& editor)
{
    if (reader == nullptr)
        return true;

    const auto read = reader (editor.getText());

    if (! read.has_value())
    {
        editor.selectAll();
        return false;
    }

    if (*read != editor.getText())
        editor.setText (*read, false);

    return true;
}

// Return, and JUCE's way of taking the text on a click elsewhere or a loss of focus.
void TypedEntryLabel::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor == getCurrentTextEditor() && ! acceptEditedText (editor))
        return;

    juce::Label::textEditorReturnKeyPressed (editor);
}

void TypedEntryLabel::inputAttemptWhenModal()
{
    juce::Label::inputAttemptWhenModal();

    // Still open: the text was refused, and the keyboard goes back to it for another try.
    if (auto* editor = getCurrentTextEditor())
        editor->grabKeyboardFocus();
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
