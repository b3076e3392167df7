// What a settings file may hold besides our settings: mixed content, which JUCE's one-line XML
// writer crashed on.

#include "unit/support/TestSupport.h"

#include "core/platform/SharedSettingsFile.h"
#include "core/presets/PresetSettingsEntry.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Shardex";
    o.filenameSuffix = "settings";
    o.millisecondsBeforeSaving = -1;
    return o;
}

/** What JUCE's own juce::PropertiesFile reads from the file. */
juce::StringPairArray readByJuce (const juce::File& file)
{
    auto o = settingsOptions();
    o.doNotSave = true;
    juce::PropertiesFile reader (file, o);
    return reader.getAllProperties();
}

const juce::String mixedContent = "<X>text<Y><Z/></Y></X>";

juce::File asideOf (const juce::File& file) { return file.getSiblingFile ("Shardex-damaged.settings"); }

}

TEST (SettingsFileHazards, AValueWithMixedContentIsReadKeptAndWrittenBack)
{
    // As an XML child, and escaped in a "val" attribute: the first is written on one line as the
    // file is read, the second when a preset manager rewrites its value (the first preset load).
    const juce::String files[] = {
        "<PROPERTIES><VALUE name=\"k\">" + mixedContent + "</VALUE></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"k\" val=\"&lt;X&gt;text&lt;Y&gt;&lt;Z/&gt;&lt;/Y&gt;&lt;/X&gt;\"/></PROPERTIES>",
    };

    for (auto& text : files)
    {
        ScopedTestFolders folders;
        const auto file = folders.settingsFile();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));

        {
            corvel::SharedSettingsFile settings (file, settingsOptions());
            EXPECT_EQ (settings.getProperties().getValue ("k"), mixedContent) << text;

            corvel::PresetSettingsEntry entry (&settings.getProperties(), [] { return juce::String ("k"); });
            entry.replaceChild ("RECENT", "recentFiles", "a");
            ASSERT_TRUE (settings.saveIfNeeded()) << text;
        }

        // Read again, as the next start does, by us and by JUCE.
        corvel::SharedSettingsFile again (file, settingsOptions());
        const juce::String rewritten ("<X>text<Y><Z/></Y><RECENT recentFiles=\"a\"/></X>");
        EXPECT_EQ (again.getProperties().getValue ("k"), rewritten) << text;
        EXPECT_EQ (readByJuce (file)["k"], rewritten) << text;
        EXPECT_FALSE (asideOf (file).exists()) << text;
    }
}
