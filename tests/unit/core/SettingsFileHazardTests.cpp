// What a settings file may hold besides our settings: mixed content, bytes that are not UTF-8,
// a pipe in its place, a damaged file in a folder that cannot be written, another process
// renaming files into its place. Our own reader takes any bytes (Windows-1252 where they are not
// UTF-8), the Standalone's window settings strict UTF-8 only; both read a file once, parse the
// bytes they checked, never open a pipe and move aside only the file they read.

#include "unit/support/SettingsFileTestSupport.h"
#include "unit/support/TestSupport.h"

#include "core/platform/FolderScan.h"
#include "core/platform/SafeFiles.h"
#include "core/platform/SharedSettingsFile.h"
#include "core/presets/PresetSettingsEntry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace shardex::test;

namespace
{
juce::PropertiesFile::Options settingsOptions() { return settingsFileOptions (-1); }

/** "<PROPERTIES>", then the text, the bytes repeated, the end, and "</PROPERTIES>". */
juce::MemoryBlock properties (const juce::String& text, std::initializer_list<unsigned char> repeated = {}, int times = 0,
                              std::initializer_list<unsigned char> end = {})
{
    juce::MemoryOutputStream out;
    out << "<PROPERTIES>" << text;

    for (int i = 0; i < times; ++i)
        for (auto b : repeated)
            out.writeByte ((char) b);

    for (auto b : end)
        out.writeByte ((char) b);

    out << "</PROPERTIES>";
    return out.getMemoryBlock();
}

juce::MemoryBlock withBytesBefore (std::initializer_list<unsigned char> before, const juce::MemoryBlock& bytes)
{
    juce::MemoryOutputStream out;

    for (auto b : before)
        out.writeByte ((char) b);

    out << bytes;
    return out.getMemoryBlock();
}

const juce::String mixedContent = "<X>text<Y><Z/></Y></X>";

void makePipe (const juce::File& file)
{
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0) << file.getFullPathName();
}

bool isPipe (const juce::File& file)
{
    struct stat info;
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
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
        EXPECT_EQ (readBack (file)["k"], rewritten) << text;
        EXPECT_FALSE (asideOf (file).exists()) << text;
    }
}

TEST (SettingsFileHazards, WindowSettingsReadAsStrictUtf8AreKeptOrMovedAsideAndWhatCannotMoveStays)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool movedAside; // else kept as it is, its one key read
    };

    const auto nested = juce::String::repeatedString ("<a>", 50000) + juce::String::repeatedString ("</a>", 50000);
    const Case cases[] = {
        { "sound", properties ("<VALUE name=\"shouldMuteInput\" val=\"1\"/>"), false },
        { "UTF-8 after a byte-order mark", withBytesBefore ({ 0xef, 0xbb, 0xbf }, properties (juce::CharPointer_UTF8 ("<VALUE name=\"n\" val=\"caf\xc3\xa9\"/>"))), false },
        { "mixed content", properties ("<VALUE name=\"k\">" + mixedContent + "</VALUE>"), false },
        // Flat text as Windows-1252; JUCE reads a lone continuation byte, or an over-long form,
        // as '<', and a lead byte F1 swallows the "</P" after it: 30,000 levels.
        { "lone continuation bytes", properties ({}, { 0xbc, 'b', '>' }, 30000, { 0xf1 }), true },
        { "over-long forms", properties ({}, { 0xc0, 0xbc, 'b', '>' }, 30000), true },
        { "Latin-1 in a value", properties ("<VALUE name=\"n\" val=\"caf", {}, 0, { 0xe9, '"', '/', '>' }), true },
        { "UTF-16", withBytesBefore ({ 0xff, 0xfe, '<', 0, 'P', 0, '/', 0, '>', 0 }, {}), true },
        { "deep nesting", properties (nested), true },
    };

    for (auto& c : cases)
    {
        ScopedTestFolders folders;
        const auto file = folders.settingsFile();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        corvel::SharedSettingsFile settings (file, settingsOptions(), corvel::settingsformat::Decoding::strictUtf8);

        if (! c.movedAside)
        {
            EXPECT_TRUE (contentOf (file) == c.bytes) << c.what;
            EXPECT_FALSE (asideOf (file).exists()) << c.what;
            EXPECT_EQ (settings.getProperties().getAllProperties().size(), 1) << c.what;
        }
        else
        {
            EXPECT_FALSE (file.exists()) << c.what;
            EXPECT_TRUE (contentOf (asideOf (file)) == c.bytes) << c.what;
            EXPECT_EQ (settings.getProperties().getAllProperties().size(), 0) << c.what;
        }
    }

    // Refused where it cannot be moved: the defaults, and the file as it was. A pipe (a read
    // would wait for a writer), a device behind a link (it would read for ever), a folder, and
    // a deep file in a folder this thread cannot write.
    const auto deepFile = "<PROPERTIES>" + nested + "</PROPERTIES>";

    struct Unmovable
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        std::function<bool (const juce::File&)> isAsMade;
        bool readOnlyFolder;
    };

    const Unmovable unmovable[] = {
        { "pipe", [] (const juce::File& f) { makePipe (f); }, [] (const juce::File& f) { return isPipe (f); }, false },
        { "link to /dev/zero",
          [] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, false)); },
          [] (const juce::File& f) { return f.getLinkedTarget() == juce::File ("/dev/zero"); }, false },
        { "folder", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory()); }, [] (const juce::File& f) { return f.isDirectory(); }, false },
        { "deep file, read-only folder",
          [&] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText (deepFile)); },
          [&] (const juce::File& f) { return f.loadFileAsString() == deepFile; }, true },
    };

    for (auto& u : unmovable)
    {
        ScopedTestFolders folders;
        const auto file = folders.settingsFile();
        file.getParentDirectory().createDirectory();
        u.make (file);

        std::optional<ScopedReadOnlyFolder> readOnly;
        if (u.readOnlyFolder)
        {
            readOnly.emplace (file.getParentDirectory());
            ASSERT_TRUE (readOnly->isReadOnly()) << u.what;
        }

        corvel::SharedSettingsFile settings (file, settingsOptions(), corvel::settingsformat::Decoding::strictUtf8);
        EXPECT_EQ (settings.getProperties().getAllProperties().size(), 0) << u.what;
        EXPECT_TRUE (u.isAsMade (file)) << u.what;
        EXPECT_FALSE (asideOf (file).exists()) << u.what;
    }
}

TEST (SettingsFileHazards, OnlyTheFileThatWasReadIsMovedAside)
{
    ScopedTestFolders folders;
    const auto file = folders.settingsFile();
    const auto folder = file.getParentDirectory();
    folder.createDirectory();
    const auto damaged = properties ("<VALUE name=\"n\" val=", {}, 0, {});
    const auto sound = properties ("<VALUE name=\"n\" val=\"1\"/>");
    const auto other = folder.getChildFile ("other");

    auto readDamaged = [&]
    {
        corvel::FileIdentity identity;
        EXPECT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));
        EXPECT_TRUE (corvel::safefiles::readRegularFile (file, 1024, &identity).has_value());
        return identity;
    };

    // Another file renamed into place after the read stays there, and nothing is moved aside.
    auto identity = readDamaged();
    ASSERT_TRUE (other.replaceWithData (sound.getData(), sound.getSize()));
    ASSERT_TRUE (other.moveFileTo (file));
    EXPECT_FALSE (corvel::safefiles::moveReadFileWithoutReplacing (file, asideOf (file), identity));
    EXPECT_TRUE (contentOf (file) == sound);
    EXPECT_FALSE (asideOf (file).exists());

    // The file read itself goes, and a link to it goes as the link.
    identity = readDamaged();
    EXPECT_TRUE (corvel::safefiles::moveReadFileWithoutReplacing (file, asideOf (file), identity));
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (contentOf (asideOf (file)) == damaged);

    ASSERT_TRUE (asideOf (file).moveFileTo (other));
    ASSERT_TRUE (other.createSymbolicLink (file, false));
    EXPECT_TRUE (corvel::safefiles::readRegularFile (file, 1024, &identity).has_value());
    EXPECT_TRUE (corvel::safefiles::moveReadFileWithoutReplacing (file, asideOf (file), identity));
    EXPECT_TRUE (asideOf (file).isSymbolicLink());
    EXPECT_TRUE (contentOf (other) == damaged);
}

TEST (SettingsFileHazards, AFileRenamedIntoPlaceOverAndOverIsReadWholeOrRefusedAndNothingElseIsMoved)
{
    // Another process renames a sound file and damaged ones into place as fast as it can while
    // the file is read again and again: each read holds the sound file's one key or nothing,
    // and whatever was moved aside is one of the renamed files, unchanged.
    ScopedTestFolders folders;
    const auto file = folders.settingsFile();
    const auto folder = file.getParentDirectory();
    const auto sources = folders.root.getChildFile ("sources");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (sources.createDirectory());

    const juce::MemoryBlock contents[] = {
        properties ("<VALUE name=\"windowX\" val=\"37\"/>"),
        properties (juce::String::repeatedString ("<b>", 50000)),
        properties ({}, { 0xbc, 'b', '>' }, 30000, { 0xf1 }),
    };

    juce::Array<juce::File> files;

    for (auto& bytes : contents)
    {
        files.add (sources.getChildFile ("file" + juce::String (files.size())));
        ASSERT_TRUE (files.getLast().replaceWithData (bytes.getData(), bytes.getSize()));
    }

    std::atomic<bool> stop { false };
    std::thread racer ([&]
    {
        const auto temporary = folder.getChildFile (".racer").getFullPathName();

        for (int i = 0; ! stop; ++i)
        {
            ::unlink (temporary.toRawUTF8());
            // Sound and damaged in turn.
            const auto& source = files[i % 2 == 0 ? 0 : 1 + (i / 2) % 2];
            if (::link (source.getFullPathName().toRawUTF8(), temporary.toRawUTF8()) == 0)
                ::rename (temporary.toRawUTF8(), file.getFullPathName().toRawUTF8());
        }
    });

    int sound = 0, refused = 0;
    const auto end = juce::Time::getMillisecondCounter() + 30000;

    // Until both kinds were met too, on a machine busy enough to keep the racer waiting.
    for (int start = 0; start < 300 || ((sound == 0 || refused == 0) && juce::Time::getMillisecondCounter() < end); ++start)
    {
        corvel::SharedSettingsFile settings (file, settingsOptions(), corvel::settingsformat::Decoding::strictUtf8);
        const auto& values = settings.getProperties().getAllProperties();

        if (values.size() == 0)
            ++refused;
        else if (values.size() == 1 && values["windowX"] == "37")
            ++sound;
        else
            ADD_FAILURE() << "read " << values.getDescription();
    }

    stop = true;
    racer.join();

    // Nothing but the renamed files, and the race was run: both kinds were met.
    corvel::folderscan::Options asideFiles;
    asideFiles.wildcards = "Shardex-damaged*";
    asideFiles.searchSubFolders = false;

    for (auto& aside : corvel::folderscan::scan (folder, asideFiles))
    {
        bool same = false;
        for (auto& bytes : contents)
            same = same || contentOf (aside.file) == bytes;
        EXPECT_TRUE (same) << aside.file.getFileName();
    }

    EXPECT_GT (sound, 0);
    EXPECT_GT (refused, 0);
}

TEST (SettingsFileHazards, OurOwnReaderTakesAnyBytesNeverWaitsOnAPipeAndKeepsWhatItCannotMove)
{
    // Bytes that are not UTF-8 read as Windows-1252: flat text, the value kept.
    {
        ScopedTestFolders folders;
        const auto file = folders.settingsFile();
        file.getParentDirectory().createDirectory();
        const auto bytes = properties ("<VALUE name=\"n\" val=\"1\"/>", { 0xbc, 'b', '>' }, 30000, { 0xf1 });
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        corvel::SharedSettingsFile settings (file, settingsOptions());
        EXPECT_EQ (settings.getProperties().getValue ("n"), "1");
        EXPECT_FALSE (asideOf (file).exists());
    }

    // A pipe: never opened to wait on, the defaults used, and the first save puts a file in its place.
    {
        ScopedTestFolders folders;
        const auto file = folders.settingsFile();
        file.getParentDirectory().createDirectory();
        makePipe (file);

        corvel::SharedSettingsFile settings (file, settingsOptions());
        EXPECT_EQ (settings.getProperties().getAllProperties().size(), 0);
        settings.getProperties().setValue ("n", "2");
        ASSERT_TRUE (settings.saveIfNeeded());
        EXPECT_EQ (readBack (file)["n"], "2");
    }

    // A damaged file in a folder that cannot be written: the defaults, the file as it was, and a
    // save that says it failed.
    {
        ScopedTestFolders folders;
        const auto file = folders.settingsFile();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"n\" val="));

        ScopedReadOnlyFolder readOnly (file.getParentDirectory());
        ASSERT_TRUE (readOnly.isReadOnly());
        corvel::SharedSettingsFile settings (file, settingsOptions());
        EXPECT_EQ (settings.getProperties().getValue ("n", "default"), "default");
        settings.getProperties().setValue ("n", "3");
        EXPECT_FALSE (settings.saveIfNeeded());
        EXPECT_EQ (file.loadFileAsString(), "<PROPERTIES><VALUE name=\"n\" val=");
        EXPECT_FALSE (asideOf (file).exists());
    }
}
