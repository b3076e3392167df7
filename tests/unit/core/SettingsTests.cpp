/*
 * Tests the settings file that plugin instances and processes share: where it lives, how a save
 * merges keys written by others, the delayed save on the message thread, the XML layout, and what
 * happens with a broken file, a full disk, text beyond ASCII, leftover temporaries and symbolic
 * links. Each test first makes a ScopedTestFolders, and the path test shows that the processor's
 * settings then land at folders.settingsFile(). Writes go through saveIfNeeded, whose result tells
 * whether the file was written, and readBack checks the file as the next reader would see it.
 */
#include "unit/support/FrameworkProcessor.h"
#include "unit/support/SettingsFileTestSupport.h"
#include "unit/support/TestSupport.h"

#include "core/platform/SharedSettingsFile.h"

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace shardex::test;

namespace
{
// Passes 10 where the limit tests pass -1; the test that only pumps messages for 200 ms expects
// the change to be written without an explicit save.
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
    // b saves after a, so b's write must keep keyOfA rather than replace the file with its own
    // keys alone.
    a->getSettings().save();
    b->getSettings().save();
    // Both instances are released before the file is read back, so nothing of theirs is left
    // pending.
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
    // mine reads the file here, before the other writer adds its key, so its later save has to
    // merge what it never read.
    auto mine = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());

    // Another process writes its own key after we read the file.
    {
        juce::PropertiesFile::Options o;
        // A plain JUCE file with -1 writes only on the explicit save below.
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
    // The merge also brings the other process's key into this process's properties, not just into
    // the file.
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

    // Nothing here calls save; the write has to come from the message thread within these 200 ms.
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

    // The raw file is parsed rather than read through the settings, to check that the element sits
    // as a child of its VALUE instead of as escaped text.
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
    // Cut off inside an attribute, so the file does not parse.
    file.replaceWithText ("<PROPERTIES><VALUE name=\"x\" val=");

    auto settings = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
    // Because the file does not parse, the key is missing and the default is returned.
    EXPECT_EQ (settings->getProperties().getValue ("x", "default"), "default");
}

namespace
{
// A settings file of about 12 kB, as a user's grows to.
void writeTypicalSettings (const juce::File& file)
{
    auto settings = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
    settings->getProperties().setValue ("language", "fr");
    // 22 characters repeated 550 times gives 12,100, which is why the checks below expect more
    // than 12000 and 22 * 550.
    settings->getProperties().setValue ("notes", juce::String::repeatedString ("twelve kB of settings ", 550));
    ASSERT_TRUE (settings->saveIfNeeded());
}

juce::StringArray settingsFolderNames (const juce::File& settingsFile)
{
    juce::StringArray names;
    for (auto& f : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
        names.add (f.getFileName());
    // The names are sorted so that they can be compared with a fixed list.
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

    // Both caps are far below the roughly 12 kB file, so each attempt fails partway through its
    // write.
    for (auto freeBytes : { 4096, 8192 })
    {
        ScopedFileSizeLimit limit (freeBytes);
        EXPECT_FALSE (settings->saveIfNeeded()) << freeBytes;
    }

    // Two failed saves leave the old file whole, the change still pending, and only the file and
    // its lock in the folder: no partial temporary.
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
        // Each text is used both as a plain value and as an attribute inside an XML value, so both
        // ways of storing it are read back.
        const auto value = juce::String::repeatedString (juce::String::fromUTF8 (c.text), c.times);
        juce::XmlElement recent ("RECENT");
        recent.setAttribute ("recentFiles", value);

        {
            auto settings = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
            settings->getProperties().setValue ("text", value);
            settings->getProperties().setValue ("xml", &recent);
            ASSERT_TRUE (settings->saveIfNeeded()) << c.text;
        }

        // The writer's scope has ended, so a fresh instance reads what the file holds on disk.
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
    // Writes a minimal file; a stale one is dated an hour back so the save can tell it from a
    // write still under way.
    auto make = [&] (const char* name, bool stale)
    {
        auto f = folder.getChildFile (name);
        f.replaceWithText ("<PROPERTIES/>");
        if (stale)
            f.setLastModificationTime (anHourAgo);
        return f;
    };

    // Stale _temp files named after the settings, visible or hidden, are removed; a fresh one and
    // a file with another name are kept.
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

// Settings kept with the user's others (a dotfiles folder) and linked into place: the link, or
// every link of a chain, stays, and what it leads to is written as safely as the file itself
// would be. Links that never end, or end where nothing may be written, leave the settings
// unsaved, in memory, and every link and file as it was.
TEST (Settings, ALinkInTheFilesPlaceStaysAndWhatItLeadsToIsWritten)
{
    // What the last link points at before the save: nothing, a settings file, a folder or a named
    // pipe.
    enum class Made { nothing, file, folder, pipe };
    struct Link { const char* at; const char* to; }; // in the dotfiles folder; at "" is the settings file
    struct Case
    {
        const char* what;
        std::vector<Link> links;
        Made made;
        const char* madePath;
        const char* written; // where the settings land; null: refused
    };

    const Case cases[] = {
        { "a link", { { "", "shardex.settings" } }, Made::file, "shardex.settings", "shardex.settings" },
        { "a chain of links", { { "", "a.settings" }, { "a.settings", "deeper/b.settings" } }, Made::file, "deeper/b.settings",
          "deeper/b.settings" },
        { "a dangling link", { { "", "new.settings" } }, Made::nothing, nullptr, "new.settings" },
        { "a dangling link into a folder that does not exist", { { "", "gone/new.settings" } }, Made::nothing, nullptr, nullptr },
        { "a loop", { { "", "a.settings" }, { "a.settings", "b.settings" }, { "b.settings", "a.settings" } }, Made::nothing, nullptr,
          nullptr },
        { "a link to a folder", { { "", "deeper" } }, Made::folder, "deeper", nullptr },
        { "a link to a pipe", { { "", "pipe" } }, Made::pipe, "pipe", nullptr },
    };

    auto isLinkTo = [] (const juce::File& f, const juce::String& target)
    {
        // readlink does not end the text with a zero, so only the returned length is compared.
        char buffer[4096];
        const auto length = ::readlink (f.getFullPathName().toRawUTF8(), buffer, sizeof (buffer));
        // The link must still point at the same full path, which shows the save wrote through it
        // rather than replacing it.
        return length > 0 && juce::String::fromUTF8 (buffer, (int) length) == target;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedTestFolders folders;
        const auto file = folders.settingsFile();
        const auto dotfiles = folders.root.getChildFile ("dotfiles");
        ASSERT_TRUE (file.getParentDirectory().createDirectory() && dotfiles.getChildFile ("deeper").createDirectory());

        // An empty at stands for the settings file itself; every other name is inside dotfiles.
        auto placeOf = [&] (const char* at) { return *at == 0 ? file : dotfiles.getChildFile (at); };

        for (const auto& l : c.links)
            ASSERT_EQ (::symlink (dotfiles.getChildFile (l.to).getFullPathName().toRawUTF8(), placeOf (l.at).getFullPathName().toRawUTF8()), 0);

        // The existing target holds "kept", so the check below shows that its contents are merged,
        // not overwritten.
        if (c.made == Made::file)
        {
            juce::PropertiesFile::Options o;
            juce::PropertiesFile earlier (dotfiles.getChildFile (c.madePath), o);
            earlier.setValue ("kept", "yes");
            ASSERT_TRUE (earlier.save());
        }
        else if (c.made == Made::pipe)
        {
            // 0600 gives only the owner read and write on the pipe.
            ASSERT_EQ (::mkfifo (dotfiles.getChildFile (c.madePath).getFullPathName().toRawUTF8(), 0600), 0);
        }

        auto settings = std::make_shared<corvel::SharedSettingsFile> (file, delayedSaveOptions());
        settings->getProperties().setValue ("k", "v");
        // The save reports success exactly for the cases that name where the settings land.
        EXPECT_EQ (settings->saveIfNeeded(), c.written != nullptr);

        for (const auto& l : c.links)
            EXPECT_TRUE (isLinkTo (placeOf (l.at), dotfiles.getChildFile (l.to).getFullPathName())) << "the link at " << l.at;

        if (c.written != nullptr)
        {
            const auto written = readBack (dotfiles.getChildFile (c.written));
            EXPECT_EQ (written["k"], "v");
            // "kept" is present only when a settings file already stood at the end of the chain.
            EXPECT_EQ (written["kept"], c.made == Made::file ? "yes" : "");
            EXPECT_TRUE (dotfiles.getChildFile (c.written).existsAsFile());
        }
        else
        {
            EXPECT_TRUE (settings->hasUnsavedChanges());
            EXPECT_EQ (settings->getProperties().getValue ("k"), "v");
            // A refused save must not create the missing folder a dangling link points into.
            EXPECT_FALSE (dotfiles.getChildFile ("gone").exists());
        }

        struct stat info;
        // lstat looks at the path itself, so this checks that the pipe is still a pipe and was not
        // replaced by a file.
        EXPECT_TRUE (c.made != Made::pipe || (::lstat (dotfiles.getChildFile (c.madePath).getFullPathName().toRawUTF8(), &info) == 0
                                              && S_ISFIFO (info.st_mode)));

        // No temporary is left anywhere.
        for (const auto& folder : { dotfiles, dotfiles.getChildFile ("deeper"), file.getParentDirectory() })
            for (auto& f : folder.findChildFiles (juce::File::findFiles, false, "*_temp*"))
                ADD_FAILURE() << "left behind: " << f.getFullPathName();
    }
}
