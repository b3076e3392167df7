#include "unit/support/TestSupport.h"

#include "core/platform/SharedSettingsFile.h"
#include "engine/ShardexProcessor.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Shardex";
    o.filenameSuffix = "settings";
    o.millisecondsBeforeSaving = 10;
    return o;
}

juce::StringPairArray readBack (const juce::File& f)
{
    juce::PropertiesFile::Options o;
    o.doNotSave = true;
    juce::PropertiesFile reader (f, o);
    return reader.getAllProperties();
}
}

TEST (Settings, LivesAtTheXdgConfigPath)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ShardexProcessor>();
    EXPECT_EQ (p->getSettings().getPath(), folders.settingsFile());
}

TEST (Settings, TwoInstancesInOneProcessKeepEachOthersKeys)
{
    ScopedTestFolders folders;
    auto a = corvel::createPluginInstance<ShardexProcessor>();
    auto b = corvel::createPluginInstance<ShardexProcessor>();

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
    auto mine = std::make_shared<corvel::SharedSettingsFile> (file, settingsOptions());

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
    auto settings = std::make_shared<corvel::SharedSettingsFile> (folders.settingsFile(), settingsOptions());
    settings->getProperties().setValue ("k", "v");
    EXPECT_TRUE (settings->hasUnsavedChanges());

    pumpMessages (200);

    EXPECT_FALSE (settings->hasUnsavedChanges());
    EXPECT_EQ (readBack (folders.settingsFile())["k"], "v");
}

TEST (Settings, XmlValuesKeepJuceLayout)
{
    ScopedTestFolders folders;
    auto settings = std::make_shared<corvel::SharedSettingsFile> (folders.settingsFile(), settingsOptions());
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

    auto settings = std::make_shared<corvel::SharedSettingsFile> (file, settingsOptions());
    EXPECT_EQ (settings->getProperties().getValue ("x", "default"), "default");
}
