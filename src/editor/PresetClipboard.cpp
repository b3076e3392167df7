#include "editor/PresetClipboard.h"
#include "core/presets/PresetFileManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel::presetclipboard
{
juce::String getStateText (PresetFileManager& presets)
{
    return presets.createStateDocument()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

bool pasteStateText (PresetFileManager& presets, juce::UndoManager& undoManager, const juce::String& text)
{
    auto state = presets.readValidPresetText (text);

    if (state == nullptr)
        return false;

    presets.applyStateUndoably (std::move (state), undoManager);
    return true;
}

void copy (PresetFileManager& presets)
{
    if (const auto text = getStateText (presets); text.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard (text);
}

bool paste (PresetFileManager& presets, juce::UndoManager& undoManager)
{
    return pasteStateText (presets, undoManager, juce::SystemClipboard::getTextFromClipboard());
}
}
