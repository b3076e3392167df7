#include "unit/support/FrameworkProcessor.h"
#include "unit/support/SettingsFileTestSupport.h"
#include "unit/support/TestSupport.h"

#include "core/platform/SharedSettingsFile.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
juce::PropertiesFile::Options delayedSaveOptions() { return settingsFileOptions (10); }
}

TEST (Settings, LivesAtTheXdgConfigPath)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<FrameworkProcessor>();
    EXPECT_EQ (p->getSettings().getPath(), folders.settingsFile());
}

TEST (Settings, TwoInstancesInOneProcessKeepEachOthersKeys)
{
    ScopedTestFolders folders;
    auto a = corvel::createPluginInstance<FrameworkProcessor>();
    auto b = corvel::createPluginInstance<FrameworkProcessor>();

    a->getSettings()->setValue ("keyOfA", "1");
    b->getSettings()->setValue ("keyOfB", "2");
    a->getSettings().save();
    b->getSettings().save();
    a.reset();
    b.reset();

    auto values = readBack (folders.settingsFile());
    EXPECT_EQ (values["keyOfA"], "1");
    EXPECT_EQ (values["keyOfB"], "2");
}

TEST (Settings, SavingMergesKeysWrittenByAnotherProcess)
{
    ScopedTestFolders folders;
    auto file = folders.settingsFile();
    auto mine = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());

    // Another process writes its own key after we read the file.
    {
        juce::PropertiesFile::Options o;
        o.millisecondsBeforeSaving = -1;
        juce::PropertiesFile other (file, o);
        other.setValue ("otherProcessKey", "kept");
        ASSERT_TRUE (other.save());
    }

    mine->getProperties().setValue ("myKey", "mine");
    ASSERT_TRUE (mine->saveIfNeeded());

    auto values = readBack (file);
    EXPECT_EQ (values["otherProcessKey"], "kept");
    EXPECT_EQ (values["myKey"], "mine");
    EXPECT_EQ (mine->getProperties().getValue ("otherProcessKey"), "kept");

    // A key this process removes goes; the other process's key stays.
    mine->getProperties().removeValue ("myKey");
    ASSERT_TRUE (mine->saveIfNeeded());
    values = readBack (file);
    EXPECT_FALSE (values.containsKey ("myKey"));
    EXPECT_EQ (values["otherProcessKey"], "kept");
}

TEST (Settings, SavesShortlyAfterAChangeOnTheMessageThread)
{
    ScopedTestFolders folders;
    auto settings = std::make_shared<corvel::SharedSettingsFile> (folders.settingsFile(), delayedSaveOptions());
    settings->getProperties().setValue ("k", "v");
    EXPECT_TRUE (settings->hasUnsavedChanges());

    pumpMessages (200);

    EXPECT_FALSE (settings->hasUnsavedChanges());
    EXPECT_EQ (readBack (folders.settingsFile())["k"], "v");
}

TEST (Settings, XmlValuesKeepJuceLayout)
{
    ScopedTestFolders folders;
    auto settings = std::make_shared<corvel::SharedSettingsFile> (folders.settingsFile(), delayedSaveOptions());
    juce::XmlElement frozen ("FROZEN");
    frozen.createNewChildElement ("STATES")->setAttribute ("dry", 1);
    settings->getProperties().setValue ("frozen", &frozen);
    ASSERT_TRUE (settings->saveIfNeeded());

    auto xml = juce::parseXML (folders.settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    auto* value = xml->getChildByAttribute ("name", "frozen");
    ASSERT_NE (value, nullptr);
    ASSERT_NE (value->getChildByName ("FROZEN"), nullptr);
    EXPECT_EQ (value->getChildByName ("FROZEN")->getChildByName ("STATES")->getIntAttribute ("dry"), 1);
}

TEST (Settings, UnreadableFileGivesEmptySettingsAndNoCrash)
{
    ScopedTestFolders folders;
    auto file = folders.settingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<PROPERTIES><VALUE name=\"x\" val=");

    auto settings = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
    EXPECT_EQ (settings->getProperties().getValue ("x", "default"), "default");
}

namespace
{
// A settings file of about 12 kB, as a user's grows to.
void writeTypicalSettings (const juce::File& file)
{
    auto settings = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
    settings->getProperties().setValue ("language", "fr");
    settings->getProperties().setValue ("notes", juce::String::repeatedString ("twelve kB of settings ", 550));
    ASSERT_TRUE (settings->saveIfNeeded());
}

juce::StringArray settingsFolderNames (const juce::File& settingsFile)
{
    juce::StringArray names;
    for (auto& f : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}
}

TEST (Settings, ASaveOnAFullDiskKeepsTheOldFileAndSaysItFailed)
{
    ScopedTestFolders folders;
    const auto file = folders.settingsFile();
    writeTypicalSettings (file);
    const auto before = file.loadFileAsString();
    ASSERT_GT (before.length(), 12000);

    auto settings = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
    settings->getProperties().setValue ("language", "es");

    for (auto freeBytes : { 4096, 8192 })
    {
        ScopedFileSizeLimit limit (freeBytes);
        EXPECT_FALSE (settings->saveIfNeeded()) << freeBytes;
    }

    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_TRUE (settings->hasUnsavedChanges());
    EXPECT_EQ (settingsFolderNames (file), juce::StringArray ({ ".Shardex.settings.lock", "Shardex.settings" }));

    // Once there is room again, the change is saved with everything else.
    ASSERT_TRUE (settings->saveIfNeeded());
    EXPECT_EQ (readBack (file)["language"], "es");
    EXPECT_EQ (readBack (file)["notes"].length(), 22 * 550);
}

TEST (Settings, ValuesInAnyScriptComeBackToTheNextReader)
{
    ScopedTestFolders folders;
    const auto file = folders.settingsFile();

    // An XML value reaches the settings as JUCE writes it, every character beyond ASCII a reference.
    struct Case { const char* text; int times; };
    const Case cases[] = { { "\xd1\x8f", 8000 }, { "\xe4\xb8\xad", 8000 }, { "\xce\xb1\xce\xb2 ab ", 2000 },
                           { "\xf0\x9f\x98\x80", 8000 }, { "\xd8\xb9\n", 8000 } };

    for (auto& c : cases)
    {
        const auto value = juce::String::repeatedString (juce::String::fromUTF8 (c.text), c.times);
        juce::XmlElement recent ("RECENT");
        recent.setAttribute ("recentFiles", value);

        {
            auto settings = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
            settings->getProperties().setValue ("text", value);
            settings->getProperties().setValue ("xml", &recent);
            ASSERT_TRUE (settings->saveIfNeeded()) << c.text;
        }

        auto next = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
        EXPECT_TRUE (next->getProperties().getValue ("text") == value) << c.text;
        const auto xml = next->getProperties().getXmlValue ("xml");
        ASSERT_NE (xml, nullptr) << c.text;
        EXPECT_TRUE (xml->getStringAttribute ("recentFiles") == value) << c.text;
    }
}

TEST (Settings, SavingRemovesStaleTemporaryFilesAndWritesThroughAHiddenOne)
{
    ScopedTestFolders folders;
    const auto file = folders.settingsFile();
    const auto folder = file.getParentDirectory();
    folder.createDirectory();

    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    auto make = [&] (const char* name, bool stale)
    {
        auto f = folder.getChildFile (name);
        f.replaceWithText ("<PROPERTIES/>");
        if (stale)
            f.setLastModificationTime (anHourAgo);
        return f;
    };

    const auto visibleLeftover = make ("Shardex_temp1a2b3c4d.settings", true);
    const auto hiddenLeftover = make (".Shardex_tempffee01.settings", true);
    const auto otherWrite = make (".Shardex_temp77.settings", false);     // another process, writing now
    const auto notOurs = make ("Notes_temp12.txt", true);

    auto settings = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
    settings->getProperties().setValue ("k", "v");
    ASSERT_TRUE (settings->saveIfNeeded());

    EXPECT_FALSE (visibleLeftover.exists());
    EXPECT_FALSE (hiddenLeftover.exists());
    EXPECT_TRUE (otherWrite.exists());
    EXPECT_TRUE (notOurs.exists());
    EXPECT_EQ (readBack (file)["k"], "v");
}
