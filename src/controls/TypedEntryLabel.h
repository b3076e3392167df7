#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace corvel
{
/**
    A label the user types a value or a name into. Its editor opens with all its text
    selected, however it opened, and keeps it all selected through the rest of the multi-click
    that opened it: the second click of a double-click lands in the fresh editor, where JUCE's
    editor would select the one word under it, so that typing replaced only that word ("0 Hz"
    typed over became "0 35").

    With a reader, what is typed is only taken when the reader can read it; the reader may also
    rewrite it (a value in the form its slider reads). Text it cannot read is refused in sight:
    the editor stays open with the text selected, whether Return, a click elsewhere in the
    window or the loss of the keyboard focus asked to take it, until the user types something
    readable or gives up with Escape.

    Message thread only.
*/
class TypedEntryLabel : public juce::Label
{
public:
    /** The text to take for what was typed, or nothing when it cannot be read. */
    using Reader = std::function<std::optional<juce::String> (const juce::String& typed)>;

    explicit TypedEntryLabel (const juce::String& labelName = {}, const juce::String& labelText = {});
    ~TypedEntryLabel() override;

    void setReader (Reader newReader) { reader = std::move (newReader); }

protected:
    void editorShown (juce::TextEditor*) override;
    void editorAboutToBeHidden (juce::TextEditor*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void inputAttemptWhenModal() override;

private:
    /** Reselects all the text after each event of the opening multi-click's later clicks;
        it hears the editor's events after the editor itself. */
    class OpeningClick : public juce::MouseListener
    {
    public:
        void watch (juce::TextEditor*);

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

    private:
        void selectAllWhileHeld();

        juce::Component::SafePointer<juce::TextEditor> editor;
        bool firstPress = true, held = false;
    };

    /** True when the editor's text may be taken (rewritten as the reader reads it). */
    bool acceptEditedText (juce::TextEditor&);

    Reader reader;
    OpeningClick openingClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TypedEntryLabel)
};
}
