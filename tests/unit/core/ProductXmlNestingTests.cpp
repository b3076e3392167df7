#include "core/presets/PresetFile.h"
#include "core/presets/PresetSummaryCache.h"
#include "editor/PresetClipboard.h"
#include "unit/support/SplintTestSupport.h"
#include "unit/support/StateBlock.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
/** Levels enough to run the 8 MB main stack out many times over (20,000 pass), and still short
    enough for the clipboard (presetclipboard::readLimitBytes). */
constexpr int crashingDepth = 120000;

/** Markup JUCE's parser reads otherwise than XML does, after which it goes on reading elements
    one level deeper each, and plain nesting just over the bound. */
struct Shape
{
    const char* what;
    const char* markup;
    /** Followed by crashingDepth levels; else closed at once. */
    bool deep = true;
    /** JUCE's parser refuses it itself, without descending. */
    bool parserRefuses = false;

    juce::String text (const juce::String& rootTag) const
    {
        return "<" + rootTag + ">" + markup
               + (deep ? juce::String::repeatedString ("<b>", crashingDepth) : juce::String ("</" + rootTag + ">"));
    }
};

const Shape shapes[] = {
    { "a quote in a tag", "<a '>" },
    { "a quote in a closing tag", "<a></a '>" },
    { "a comment in a tag", "<a <!-- \" -->>" },
    { "CDATA in a tag", "<a <![CDATA[ \" ]]>>" },
    { "an instruction in a tag", "<a <? \" ?>>" },
    { "a value without quotes", "<a b=1 '>" },
    { "a slash inside a tag", "<a/ '>" },
    { "a gap after \"<\"", "< a '>" },
    { "\"<!\" junk", "<!x '>" },
    { "an unterminated quote", "<a b=\"x>", true, true },
    { "plain nesting one level over the bound",
      "<b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b>"
      "<b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b><b>"
      "</b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b>"
      "</b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b></b>",
      false },
};
}

// Markup JUCE's parser reads in its own way (and then reads the rest as elements one level
// deeper each) is refused with a reason at every entry of outside text, in the folders an
// instance lists as it is created too; nothing crashes. Text of the same markup within the
// bound still loads.
TEST (XmlNesting, MarkupOnlyJucesParserFollowsIsRefusedWhereverTextEnters)
{
    SplintWorld world;
    const auto bank = world.user.getChildFile ("Bank");
    juce::Array<juce::File> hostileFiles;

    for (auto& shape : shapes)
    {
        const auto name = "Hostile " + juce::String (hostileFiles.size() / 3) + ".qzpreset";
        const auto text = shape.text ("Shardex");

        for (auto& folder : { world.user, bank, world.factory })
        {
            ASSERT_TRUE (folder.createDirectory());
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText (text));
            hostileFiles.add (folder.getChildFile (name));
        }

        ASSERT_TRUE (world.splint.createDirectory());
        ASSERT_TRUE (world.splint.getChildFile ("Splint " + name).replaceWithText (shape.text ("Splint")));
    }

    const auto fine = world.user.getChildFile ("Fine.qzpreset");
    ASSERT_TRUE (fine.replaceWithText ("<Shardex description='it&apos;s \"quoted\"'>" + juce::String::repeatedString ("<a x = \"'\">", 62)
                                       + "text 'quoted' \"too\" &amp; <!-- a \"comment\" --><![CDATA[ \"<b>\" ]]>"
                                       + juce::String::repeatedString ("</a>", 62) + "<PARAMS dry=\"-3\"/></Shardex>"));

    // Created beside them: the lists read every file.
    auto& p = world.start();
    auto& m = world.manager();
    world.set ("dry", -20.0f);

    for (auto& shape : shapes)
    {
        const auto text = shape.text ("Shardex");
        auto why = corvel::presetfile::Refusal::none;
        EXPECT_EQ (corvel::presetfile::parseText (text, &why), nullptr) << shape.what;
        EXPECT_EQ (why, corvel::presetfile::Refusal::notXml) << shape.what;

        // Pasted, and as a host's state (the Standalone restores its own through the same call).
        EXPECT_TRUE (corvel::presetclipboard::pasteText (m.getChecker(), m.getCurrentPreset(), p.getUndoManager(), text).isNotEmpty()) << shape.what;
        const auto block = stateBlockOf (text);
        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FLOAT_EQ (world.value ("dry"), -20.0f) << shape.what;
    }

    for (auto& file : hostileFiles)
    {
        // Listed, loaded, dropped.
        EXPECT_FALSE (m.getChecker().readPresetSummary (file).valid) << file.getFullPathName();
        EXPECT_EQ (m.getChecker().checkPresetFile (file).refusal, corvel::presetfile::Refusal::notXml) << file.getFullPathName();
        auto dropRefusal = corvel::presetfile::Refusal::none;
        m.getCurrentPreset().loadPresetFromAnywhere (file, p.getUndoManager(), [&dropRefusal] (auto why) { dropRefusal = why; });
        EXPECT_EQ (dropRefusal, corvel::presetfile::Refusal::notXml) << file.getFullPathName();
        m.getCurrentPreset().loadPresetFile (file, &m.getCurrentPreset().getUndoManager());
        EXPECT_NE (m.getCurrentPreset().getPath(), file.getFullPathName());
        EXPECT_FLOAT_EQ (world.value ("dry"), -20.0f) << file.getFullPathName();
    }

    // The Splint import (the offer's "yes" runs the same) converts none of them.
    const auto result = world.import().importAll ({}, {});
    EXPECT_EQ (result.converted, 0);
    EXPECT_EQ (result.failed, (int) std::size (shapes));

    m.getCurrentPreset().loadPresetFile (fine, &m.getCurrentPreset().getUndoManager());
    EXPECT_EQ (m.getCurrentPreset().getPath(), fine.getFullPathName());
    EXPECT_FLOAT_EQ (world.value ("dry"), -3.0f);
}

// The settings file, whole or in a value JUCE's parser reads again later: moved aside at the
// next start, which begins again from the defaults.
TEST (XmlNesting, SettingsOfMarkupOnlyJucesParserFollowsAreMovedAside)
{
    for (auto& shape : shapes)
    {
        const auto inValue = juce::String ("<PROPERTIES><VALUE name=\"PARAMS\" val=\"")
                             + shape.text ("PARAMS").replace ("\"", "&quot;") + "\"/></PROPERTIES>";

        for (auto& text : { shape.text ("PROPERTIES"), inValue })
        {
            // Harmless as a value: the parser refuses it when the value is read.
            if (shape.parserRefuses && text == inValue)
                continue;

            ScopedTestFolders folders;
            const auto file = folders.settingsFile();
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText (text));

            auto p = corvel::createPluginInstance<ProductProcessor>();
            EXPECT_EQ (p->getSettings()->getValue ("language", "none"), "en") << shape.what;
            EXPECT_EQ (file.getSiblingFile ("Shardex-damaged.settings").loadFileAsString(), text) << shape.what;
        }
    }
}
