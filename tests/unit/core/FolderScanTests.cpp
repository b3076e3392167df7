// Every walk of our folders: names that are not valid UTF-8 are skipped and logged once, links
// are followed only inside the folder walked, and the walk is bounded.

#include "unit/support/SplintTestSupport.h"
#include "unit/support/WavetableFiles.h"

#include "core/platform/FolderScan.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFolders.h"
#include "engine/WavetableLoader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shardex::test;

namespace
{
/** A file whose name ends in the given raw bytes, made without JUCE ever seeing them. */
void makeRawFile (const juce::File& folder, const std::string& rawName, const std::string& content = "x")
{
    folder.createDirectory();
    const auto path = std::string (folder.getFullPathName().toRawUTF8()) + "/" + rawName;
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE (fd, 0) << folder.getFullPathName();
    ASSERT_EQ (::write (fd, content.data(), content.size()), (ssize_t) content.size());
    ::close (fd);
}

void makeLink (const char* target, const juce::File& link)
{
    link.getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink (target, link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

const std::string euroInWindows1252 ("Pr\x80set.qzpreset");
const std::string overlongNul ("\xe0\x80\x80.qzpreset");
const std::string presetText ("<Shardex><PARAMS dry=\"-10\"/></Shardex>");

struct LogCapture : juce::Logger
{
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        messages.add (message);
    }

    juce::StringArray about (const juce::String& text) const
    {
        const juce::ScopedLock sl (lock);
        juce::StringArray found;

        for (auto& m : messages)
            if (m.contains (text))
                found.add (m);

        return found;
    }

    juce::CriticalSection lock;
    juce::StringArray messages;
};

juce::StringArray relativePaths (const juce::Array<juce::File>& files, const juce::File& folder)
{
    juce::StringArray paths;

    for (auto& f : files)
        paths.add (f.getRelativePathFrom (folder));

    return paths;
}
}

TEST (FolderScan, NamesThatAreNotValidUtf8AreSkippedInEveryFolderAndLoggedOnce)
{
    SplintWorld world;
    const auto waves = world.factory.getChildFile ("waves");

    for (auto& folder : { world.user, world.user.getChildFile ("Bank"), world.factory, world.user.getChildFile ("MIDI Programs"),
                          world.splint })
    {
        makeRawFile (folder, euroInWindows1252, presetText);
        makeRawFile (folder, overlongNul, presetText);
    }

    makeRawFile (waves, "\x80.wav");
    makeRawFile (world.user, std::string ("Bank\xe0\x80\x80"));
    writePreset (world.user.getChildFile ("Fine.qzpreset"));
    writePcmWav (waves.getChildFile ("fine.wav"), 2048);

    LogCapture log;
    auto& p = world.start();
    auto& m = world.manager();
    EXPECT_EQ (fileNames (m.userList), juce::StringArray ({ "Fine" }));
    EXPECT_TRUE (m.factoryList.isEmpty());
    EXPECT_TRUE (p.getMidiPrograms().paths.isEmpty());

    juce::Array<juce::File> candidates;
    corvel::splintoffer::shouldOfferSplintImport (p, candidates);
    EXPECT_TRUE (candidates.isEmpty());
    EXPECT_FALSE (corvel::folderContainsFiles (world.splint, "*", true));

    WavetableLoader loader;
    loader.setUpFolders (waves, world.folders.root.getChildFile ("restored"));
    EXPECT_EQ (relativePaths (loader.findWavetableFiles(), waves),
               juce::StringArray ({ "fine.wav" }));
    corvel::safefiles::removeStaleTemporaryFiles (world.user, ".qzpreset", true);

    // One line per name, however often the folders are walked again.
    m.refreshUserList();
    const auto lines = log.about ("not valid UTF-8");
    EXPECT_EQ (lines.size(), 12) << lines.joinIntoString ("\n");
    EXPECT_EQ (log.about ("Pr\\x80set.qzpreset").size(), 5);
    EXPECT_EQ (log.about ("\\xe0\\x80\\x80.qzpreset").size(), 5);
}

TEST (FolderScan, LinksAreFollowedOnlyInsideTheFolderAndTheWalkIsBounded)
{
    ScopedTestFolders folders;
    const auto root = folders.root.getChildFile ("presets");
    const auto elsewhere = folders.root.getChildFile ("elsewhere");
    writePreset (root.getChildFile ("Bank/Inside.qzpreset"));
    writePreset (elsewhere.getChildFile ("Outside.qzpreset"));

    makeLink ("/proc/self", root.getChildFile ("proc"));
    makeLink ("/", root.getChildFile ("everything"));
    makeLink ("/dev/zero", root.getChildFile ("Zero.qzpreset"));
    makeLink (elsewhere.getFullPathName().toRawUTF8(), root.getChildFile ("Linked Bank"));
    makeLink (elsewhere.getChildFile ("Outside.qzpreset").getFullPathName().toRawUTF8(), root.getChildFile ("Linked.qzpreset"));
    makeLink ("Bank", root.getChildFile ("Alias"));
    makeLink ("Bank/Inside.qzpreset", root.getChildFile ("Alias.qzpreset"));
    makeLink (".", root.getChildFile ("Bank/Loop"));
    makeLink ("Missing", root.getChildFile ("Dangling.qzpreset"));

    const auto start = threadCpuMilliseconds();
    const auto found = corvel::presetfile::findFiles (root, ".qzpreset");
    EXPECT_LT (threadCpuMilliseconds() - start, 1000.0);
    EXPECT_EQ (relativePaths (found, root), juce::StringArray ({ "Alias.qzpreset", "Alias/Inside.qzpreset", "Bank/Inside.qzpreset" }));

    // A tree deeper than the walk goes, and one wider than it looks.
    auto deep = root.getChildFile ("Deep");
    for (int i = 0; i < 30; ++i)
        deep = deep.getChildFile ("d");
    writePreset (deep.getChildFile ("Bottom.qzpreset"));

    corvel::folderscan::Options options;
    options.wildcards = "*.qzpreset";
    EXPECT_FALSE (corvel::presetfile::findFiles (root, ".qzpreset").contains (deep.getChildFile ("Bottom.qzpreset")));

    for (int i = 0; i < 40; ++i)
        writePreset (root.getChildFile ("Wide/P" + juce::String (i) + ".qzpreset"));

    options.maxEntries = 30;
    EXPECT_LT (corvel::folderscan::scan (root, options).size(), 30);
}
