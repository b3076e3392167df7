#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace corvel
{
class PresetFileManager;

/** The whole preset state on the system clipboard, as one line of XML under the state root
    tag. Message thread. */
namespace presetclipboard
{
    /** The current state as the clipboard holds it: one line, no XML declaration. */
    juce::String getStateText (PresetFileManager&);

    /** Applies a state in the clipboard's form as one undo step, when the preset manager
        accepts it whole (readValidPresetText); anything else changes nothing. True when applied. */
    bool pasteStateText (PresetFileManager&, juce::UndoManager&, const juce::String& text);

    void copy (PresetFileManager&);
    bool paste (PresetFileManager&, juce::UndoManager&);
}
}
