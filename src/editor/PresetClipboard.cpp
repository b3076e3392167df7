/*
 * Moves the whole preset state between a CurrentPreset and the system clipboard as one line of XML
 * text. copy builds the text with getStateText and puts it on the clipboard only after it passes
 * the same length limit and checker that a paste uses. paste reads the clipboard and hands the
 * text to pasteText, which refuses it when empty, when over the limit or when the checker refuses
 * it, and otherwise applies the checked root as one undo step. The functions that report to the
 * user return an empty string on success, or else a translated reason.
 */
#include "editor/PresetClipboard.h"
#include "core/presets/CurrentPreset.h"
#include "core/presets/PresetFileChecker.h"
#include "core/presets/PresetRefusalText.h"
#include "core/presets/SaveFailureText.h"

#include <cstring>

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel::presetclipboard
{
juce::String getStateText (CurrentPreset& current)
{
    const auto text = presetfile::textOf (*current.createStateDocument(), juce::XmlElement::TextFormat().singleLine().withoutHeader());
    // The byte block is read as UTF-8 with its explicit size, so it needs no terminating zero.
    return juce::String::fromUTF8 (static_cast<const char*> (text.getData()), (int) text.getSize());
}

bool pasteStateText (const PresetFileChecker& checker, CurrentPreset& current, juce::UndoManager& undoManager,
                     const juce::String& text)
{
    auto state = checker.readValidPresetText (text);

    if (state == nullptr)
        return false;

    current.applyStateUndoably (std::move (state), undoManager);
    return true;
}

juce::String pasteText (const PresetFileChecker& checker, CurrentPreset& current, juce::UndoManager& undoManager,
                        const juce::String& text)
{
    // Judged by its bytes: the clipboard's text is made by JUCE from whatever another program
    // put there.
    const auto bytes = std::strlen (text.toRawUTF8());

    // Zero bytes covers both a clipboard that really is empty and an oversized text that arrived
    // empty, so one message names both.
    if (bytes == 0)
        return TRANS ("The clipboard is empty, or holds more than can be pasted.");

    // A text exactly at the limit is refused as well, since it may have been cut off at that
    // length.
    if (bytes >= (size_t) readLimitBytes)
        return TRANS ("The clipboard holds more than can be pasted.");

    auto checked = checker.checkPresetText (text);

    if (checked.root == nullptr)
        return describePresetRefusal (checked.refusal);

    current.applyStateUndoably (std::move (checked.root), undoManager);
    return {};
}

juce::String copy (const PresetFileChecker& checker, CurrentPreset& current)
{
    const auto text = getStateText (current);

    // Judged as a paste of it would judge it: what would not paste again is not copied.
    if (std::strlen (text.toRawUTF8()) >= (size_t) readLimitBytes)
        return TRANS ("It is too large for the clipboard.");

    // A refusal here means the state could not be pasted back, so it is reported as a failed
    // write.
    if (const auto checked = checker.checkPresetText (text); checked.root == nullptr)
        return describeUnreadableWrite (checked.refusal);

    juce::SystemClipboard::copyTextToClipboard (text);
    return {};
}

juce::String paste (const PresetFileChecker& checker, CurrentPreset& current, juce::UndoManager& undoManager)
{
    return pasteText (checker, current, undoManager, juce::SystemClipboard::getTextFromClipboard());
}
}
