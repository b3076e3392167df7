#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace corvel
{
class CurrentPreset;
class PresetFileChecker;

/** The whole preset state on the system clipboard, as one line of XML under the state root
    tag. Message thread. */
namespace presetclipboard
{
    /** The current state as the clipboard holds it: one line, no XML declaration, characters
        beyond ASCII as they are (see presetfile::textOf). */
    juce::String getStateText (CurrentPreset&);

    /** Applies a state in the clipboard's form as one undo step, when the checker accepts it
        whole (readValidPresetText); anything else changes nothing. True when applied. */
    bool pasteStateText (const PresetFileChecker&, CurrentPreset&, juce::UndoManager&, const juce::String& text);

    /** The longest text JUCE reads from the X11 clipboard: a longer one arrives cut off there. */
    inline constexpr int readLimitBytes = 400000;

    /** Pastes the text as pasteStateText does; returns why nothing was pasted, in the interface
        language, or nothing when it was. An empty text, or one as long as the clipboard's read
        limit, is said to be too long for the clipboard (larger texts come empty or cut off). */
    juce::String pasteText (const PresetFileChecker&, CurrentPreset&, juce::UndoManager&, const juce::String& text);

    /** Puts the state text on the clipboard when a paste would take it again; returns why
        nothing was copied, in the interface language (too large for the clipboard, or refused
        by the checks of a paste), or nothing when it was. */
    juce::String copy (const PresetFileChecker&, CurrentPreset&);
    /** pasteText with the clipboard's text. */
    juce::String paste (const PresetFileChecker&, CurrentPreset&, juce::UndoManager&);
}
}
