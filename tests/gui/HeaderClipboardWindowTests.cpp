// The header's clipboard menu with the display's real clipboard (X11's CLIPBOARD selection):
// what a copy puts there and what a paste accepts.

#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginHeaderComponent.h"
#include "editor/PresetClipboard.h"
#include "engine/BitCrusherProcessor.h"
#include "plugin/ShardexPlugin.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// The menu results that clipboardMenuResult takes for copy and paste, so each test acts on the
// header's menu without opening it on the screen.
constexpr int copyItem = 1, pasteItem = 2;

// One plugin with its editor open in scoped test folders; the members are initialised in
// declaration order, so the processor exists before the editor, header and undo manager that refer
// to it.
struct ClipboardWorld
{
    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ShardexPlugin>();
    OpenEditor editor { *processor };
    corvel::PluginHeaderComponent& header = editor->getHeader();
    juce::UndoManager& undo = processor->getUndoManager();

    juce::RangedAudioParameter& drive() const { return *processor->getParameterTree().getParameter (BitCrusherProcessor::driveId); }

    // Opens a new undo transaction first, so the change is a step of its own, then brings the
    // tree's state up to date at once rather than on its flush timer, so a copy that follows sees
    // the new value.
    void setDrive (float normalised)
    {
        undo.beginNewTransaction();
        drive().setValueNotifyingHost (normalised);
        processor->getParameterTree().copyState();
    }

    /** The connections as the state saves them. */
    juce::String connections() const
    {
        // Writes the modulation matrix under a throwaway root on one line, so two calls compare as
        // plain strings.
        juce::XmlElement root ("state");
        processor->getModulationMatrix().appendStateTo (root);
        return root.toString (juce::XmlElement::TextFormat().singleLine());
    }

    // Puts the text on the display's clipboard, picks paste, then updates the tree's state as
    // setDrive does, so the checks read what the paste left.
    void paste (const juce::String& text)
    {
        juce::SystemClipboard::copyTextToClipboard (text);
        header.clipboardMenuResult (pasteItem);
        processor->getParameterTree().copyState();
    }
};
}

TEST (HeaderClipboard, CopyGivesOneLineOfStateThatAPasteRestoresAsOneUndoStep)
{
    ClipboardWorld w;
    w.processor->getModulationMatrix().addModulation ("LfoProcessor0", "dry");
    w.setDrive (0.25f);

    w.header.clipboardMenuResult (copyItem);
    const auto text = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (text.startsWith ("<" + w.processor->getStateRootTag())) << text.substring (0, 60);
    // containsAnyOf matches either character, so this fails on any carriage return or line feed.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.contains ("<?xml"));

    // The connections and drive 0.25 are recorded, then drive moves to 0.75 and the history is
    // cleared, so the paste's must be the only undo step.
    const auto connections = w.connections();
    w.setDrive (0.75f);
    w.undo.clearUndoHistory();

    // Pastes what the copy left on the clipboard.
    w.header.clipboardMenuResult (pasteItem);
    EXPECT_NEAR (w.drive().getValue(), 0.25f, 1.0e-3f);
    EXPECT_EQ (w.connections(), connections);
    EXPECT_EQ (w.undo.getUndoDescriptions().size(), 1);

    ASSERT_TRUE (w.undo.undo());
    EXPECT_NEAR (w.drive().getValue(), 0.75f, 1.0e-3f) << "one undo takes the whole paste back";
}

// Every refused text must leave drive, connections and undo history as they were.
TEST (HeaderClipboard, PasteRefusesWhatIsNoWholeStateOfThisProduct)
{
    ClipboardWorld w;
    w.processor->getModulationMatrix().addModulation ("LfoProcessor0", "dry");
    w.setDrive (0.4f);
    const auto connections = w.connections();
    const auto driveId = juce::String (BitCrusherProcessor::driveId);
    w.undo.clearUndoHistory();

    const juce::String refused[] = {
        "hello",
        "",
        "<Other><PARAMS " + driveId + "=\"90\"/></Other>",
        // Only the parameters: every other piece would fall back to its default.
        "<" + w.processor->getStateRootTag() + "><PARAMS " + driveId + "=\"90\"/></" + w.processor->getStateRootTag() + ">",
    };

    // The history was cleared once before the loop, so canUndo staying false shows that no refused
    // paste left a step behind.
    for (auto& text : refused)
    {
        w.paste (text);
        EXPECT_NEAR (w.drive().getValue(), 0.4f, 1.0e-3f) << text;
        EXPECT_EQ (w.connections(), connections) << text;
        EXPECT_FALSE (w.undo.canUndo()) << text;
    }
}

TEST (HeaderClipboard, ACopyInAnyScriptPastesAgainAndOneThatWouldNotIsNotMadeAndSaysWhy)
{
    ClipboardWorld w;
    auto& presets = *w.processor->getPresetManager();
    auto repeated = [] (const char* utf8, int times) { return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times); };

    // Those that paste again first: a refusal's notice stays open.
    struct Case { const char* what; juce::String description; const char* reason; };
    // The "30,000 lines" case is 150,000 characters of "line\n"; the last holds exactly
    // readLimitBytes of "x".
    const Case cases[] = {
        { "Cyrillic", repeated ("\xd1\x8f", 6000), "" },
        { "Chinese and emoji", repeated ("\xe4\xb8\xad\xf0\x9f\x98\x80", 4000), "" },
        { "30,000 lines", repeated ("line\n", 30000), "It would not load again: a text in it is too long." },
        { "more than the clipboard takes", repeated ("x", corvel::presetclipboard::readLimitBytes), "It is too large for the clipboard." },
    };

    for (auto& c : cases)
    {
        // "before" goes on the clipboard first, so a refused copy can be seen to leave it
        // untouched.
        juce::SystemClipboard::copyTextToClipboard ("before");
        presets.getCurrentPreset().setPresetInfo ({}, c.description);
        w.header.clipboardMenuResult (copyItem);
        auto* notice = w.editor->getRefusalNotice();

        // An empty reason marks a case whose copy must succeed.
        if (*c.reason == 0)
        {
            EXPECT_EQ (notice, nullptr) << c.what;
            // The description is emptied before the paste, so a match afterwards can only come
            // from the paste.
            presets.getCurrentPreset().setPresetInfo ({}, {});
            w.header.clipboardMenuResult (pasteItem);
            EXPECT_TRUE (presets.getCurrentPreset().getPresetDescription() == c.description) << c.what;
        }
        else
        {
            ASSERT_NE (notice, nullptr) << c.what;
            EXPECT_EQ (notice->getName(), "Nothing was copied") << c.what;
            EXPECT_EQ (notice->getMessage(), c.reason) << c.what;
            EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "before") << c.what;
        }
    }
}
