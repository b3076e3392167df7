#include "editor/PresetClipboard.h"
#include "core/presets/PresetFileManager.h"
#include "core/presets/SaveFailureText.h"
#include "editor/PresetRefusalText.h"

#include <cstring>

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel::presetclipboard
{
juce::String getStateText (PresetFileManager& presets)
{
    const auto text = presetfile::textOf (*presets.createStateDocument(), juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) text.getSize());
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

juce::String copy (PresetFileManager& presets)
{
    const auto text = getStateText (presets);

    // Judged as a paste of it would judge it: what would not paste again is not copied.
    if (std::strlen (text.toRawUTF8()) >= (size_t) readLimitBytes)
        return TRANS ("It is too large for the clipboard.");

    if (const auto checked = presets.checkPresetText (text); checked.root == nullptr)
        return describeUnreadableWrite (checked.refusal);

    juce::SystemClipboard::copyTextToClipboard (text);
    return {};
}

juce::String paste (PresetFileManager& presets, juce::UndoManager& undoManager)
{
    return pasteText (presets, undoManager, juce::SystemClipboard::getTextFromClipboard());
}
}
