#include "editor/PresetClipboard.h"
#include "core/presets/PresetFileManager.h"
#include "editor/PresetRefusalText.h"

#include <cstring>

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

juce::String pasteText (PresetFileManager& presets, juce::UndoManager& undoManager, const juce::String& text)
{
    // Judged by its bytes: the clipboard's text is made by JUCE from whatever another program
    // put there.
    const auto bytes = std::strlen (text.toRawUTF8());

    if (bytes == 0)
        return TRANS ("The clipboard is empty, or holds more than can be pasted.");

    if (bytes >= (size_t) readLimitBytes)
        return TRANS ("The clipboard holds more than can be pasted.");

    auto checked = presets.checkPresetText (text);

    if (checked.root == nullptr)
        return describePresetRefusal (checked.refusal);

    presets.applyStateUndoably (std::move (checked.root), undoManager);
    return {};
}

void copy (PresetFileManager& presets)
{
    if (const auto text = getStateText (presets); text.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard (text);
}

juce::String paste (PresetFileManager& presets, juce::UndoManager& undoManager)
{
    return pasteText (presets, undoManager, juce::SystemClipboard::getTextFromClipboard());
}
}
