/*
 * Starts the product's processor on a damaged settings file in several forms: deep nesting,
 * processing instructions, a huge recent list, many keys, a truncated reference, bytes that are
 * not XML, and an empty file. Each case expects start-up within five seconds of CPU time and the
 * language "en". The recent list must be empty and the file's exact bytes kept in
 * Shardex-damaged.settings. Once the processor is gone, defaults must be written back.
 */
#include "unit/support/ProductProcessor.h"
#include "unit/support/SettingsFileTestSupport.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace shardex::test;

// On the product's processor: its interface language is a setting it writes as it starts, which
// the framework's alone does not choose.
TEST (Settings, ADamagedFileIsMovedAsideAndEveryInstanceStartsWithDefaults)
{
    auto nested = [] (int depth)
    {
        // Depth 200000 gives 600000 characters of opening tags and 800000 of closing tags.
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    };

    // As the recent list is written: one line per entry, each line end a reference.
    juce::XmlElement hugeRecent ("PROPERTIES");
    auto* params = hugeRecent.createNewChildElement ("VALUE");
    params->setAttribute ("name", "PARAMS");
    juce::StringArray entries;
    // 100000 paths joined by newlines, so the written attribute holds 99999 line-end references.
    for (int i = 0; i < 100000; ++i)
        entries.add ("/home/someone/presets/entry " + juce::String (i) + ".qzpreset");
    params->createNewChildElement ("PARAMS")->createNewChildElement ("RECENT")->setAttribute ("recentFiles", entries.joinIntoString ("\n"));

    juce::String manyKeys ("<PROPERTIES>");
    for (int i = 0; i < 5000; ++i)
        manyKeys << "<VALUE name=\"key" << i << "\" val=\"1\"/>";
    manyKeys << "</PROPERTIES>";

    struct Case { const char* what; juce::String text; };
    const Case cases[] = {
        { "deep nesting", "<PROPERTIES><VALUE name=\"deep\">" + nested (200000) + "</VALUE></PROPERTIES>" },
        { "instruction then text", "<PROPERTIES><VALUE name=\"language\" val=\"fr\"/><?x?>text</PROPERTIES>" },
        { "instruction in a value", "<PROPERTIES><VALUE name=\"PARAMS\" val=\"&lt;P&gt;&lt;?x?&gt;t&lt;/P&gt;\"/></PROPERTIES>" },
        { "100,000 recent entries", hugeRecent.toString() },
        { "5000 keys", manyKeys },
        { "broken reference at the end", "<PROPERTIES><VALUE name=\"language\" val=\"&#x" },
        { "not XML", "\x01\x02garbage" },
        { "empty", "" },
    };

    for (auto& c : cases)
    {
        // New folders for each case, so one case's file set aside cannot satisfy the next case's
        // checks.
        ScopedTestFolders folders;
        const auto file = folders.settingsFile();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (c.text));

        const auto start = threadCpuMilliseconds();
        auto p = corvel::createPluginInstance<ProductProcessor>();
        EXPECT_LT (threadCpuMilliseconds() - start, 5000.0) << c.what;

        // The fallback "none" separates a missing key from a written "en".
        EXPECT_EQ (p->getSettings()->getValue ("language", "none"), "en") << c.what;
        EXPECT_TRUE (p->getPresetManager()->getLists().getRecentList().isEmpty()) << c.what;

        // Kept, byte for byte, beside the settings; the settings start again from defaults.
        const auto aside = file.getSiblingFile ("Shardex-damaged.settings");
        EXPECT_EQ (aside.loadFileAsString(), c.text) << c.what;
        // The processor is destroyed before the file is read back; the test expects the defaults
        // to be on disk by then.
        p.reset();
        EXPECT_EQ (readBack (file)["language"], "en") << c.what;
    }
}
