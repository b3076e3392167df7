// Every walk of our folders: names that are not valid UTF-8 are skipped and logged once, links
// are followed wherever they lead but never into the system's folders nor back up, and the
// walk is bounded.

#include "unit/support/LogCapture.h"
#include "unit/support/SplintTestSupport.h"
#include "unit/support/WavetableFiles.h"

#include "core/platform/FolderScan.h"
#include "core/platform/SafeFiles.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFolders.h"
#include "engine/WavetableLoader.h"
#include "presets_ui/PresetsBanksTreeComponent.h"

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
    EXPECT_EQ (fileNames (m.getLists().getUserList()), juce::StringArray ({ "Fine" }));
    EXPECT_TRUE (m.getLists().getFactoryList().isEmpty());
    EXPECT_TRUE (midiProgramPaths (p).isEmpty());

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
    m.getLists().refreshUserList();
    const auto lines = log.about ("not valid UTF-8");
    EXPECT_EQ (lines.size(), 12) << lines.joinIntoString ("\n");
    EXPECT_EQ (log.about ("Pr\\x80set.qzpreset").size(), 5);
    EXPECT_EQ (log.about ("\\xe0\\x80\\x80.qzpreset").size(), 5);
}

TEST (FolderScan, LinksAreFollowedWhereverTheyLeadButNeverIntoTheSystemNorBackUp)
{
    ScopedTestFolders folders;
    const auto root = folders.root.getChildFile ("presets");
    // Folders on "another disk": anywhere outside the root.
    const auto elsewhere = folders.root.getChildFile ("elsewhere");
    const auto other = folders.root.getChildFile ("other");
    writePreset (root.getChildFile ("Bank/Inside.qzpreset"));
    writePreset (elsewhere.getChildFile ("Outside.qzpreset"));
    writePreset (elsewhere.getChildFile ("Sub/Deeper.qzpreset"));
    writePreset (other.getChildFile ("b.qzpreset"));
    makeLink (other.getFullPathName().toRawUTF8(), elsewhere.getChildFile ("toOther"));
    makeLink (elsewhere.getFullPathName().toRawUTF8(), other.getChildFile ("toElsewhere"));

    struct Case
    {
        const char* link;
        juce::String target;
        // What the walk lists at and below the link ("name/" for a folder).
        juce::StringArray listed;
    };

    const auto outside = [] (const juce::File& f) { return f.getFullPathName(); };
    const Case cases[] = {
        { "Linked Bank", outside (elsewhere),
          { "Linked Bank/", "Linked Bank/Outside.qzpreset", "Linked Bank/Sub/", "Linked Bank/Sub/Deeper.qzpreset",
            // A cycle between two folders elsewhere: each entered once on the way down.
            "Linked Bank/toOther/", "Linked Bank/toOther/b.qzpreset", "Linked Bank/toOther/toElsewhere/" } },
        { "Linked.qzpreset", outside (elsewhere.getChildFile ("Outside.qzpreset")), { "Linked.qzpreset" } },
        { "Alias", "Bank", { "Alias/", "Alias/Inside.qzpreset", "Alias/Loop/" } },
        { "Alias.qzpreset", "Bank/Inside.qzpreset", { "Alias.qzpreset" } },
        // Back up: the root itself, a folder above it, the folder a link sits in.
        { "Itself", ".", { "Itself/" } },
        { "Above", "..", { "Above/" } },
        { "Bank/Loop", ".", { "Bank/Loop/" } },
        // Never: the whole disk, the kernel's and the devices' folders and files.
        { "everything", "/", {} },
        { "proc", "/proc/self", {} },
        { "Status.qzpreset", "/proc/self/status", {} },
        { "sys", "/sys/kernel", {} },
        { "dev", "/dev", {} },
        { "Zero.qzpreset", "/dev/zero", {} },
        { "Null.qzpreset", "/dev/null", {} },
        { "Dangling.qzpreset", "Missing", {} },
    };

    for (auto& c : cases)
        makeLink (c.target.toRawUTF8(), root.getChildFile (c.link));

    corvel::folderscan::Options options;
    options.what = corvel::folderscan::What::filesAndFolders;
    const auto start = threadCpuMilliseconds();
    const auto found = corvel::folderscan::scan (root, options);
    EXPECT_LT (threadCpuMilliseconds() - start, 1000.0);

    juce::StringArray listed;

    for (auto& entry : found)
        listed.add (entry.file.getRelativePathFrom (root) + (entry.isFolder ? "/" : ""));

    for (auto& c : cases)
    {
        juce::StringArray atLink;

        for (auto& path : listed)
            if (path == c.link || path.startsWith (juce::String (c.link) + "/"))
                atLink.add (path);

        atLink.sort (false);
        EXPECT_EQ (atLink.joinIntoString (" | "), c.listed.joinIntoString (" | ")) << c.link << " -> " << c.target;
    }

    // The preset lists of the whole root, links to files included.
    EXPECT_EQ (relativePaths (corvel::presetfile::findFiles (root, ".qzpreset"), root),
               juce::StringArray ({ "Alias.qzpreset", "Alias/Inside.qzpreset", "Bank/Inside.qzpreset", "Linked.qzpreset",
                                    "Linked Bank/Outside.qzpreset", "Linked Bank/Sub/Deeper.qzpreset", "Linked Bank/toOther/b.qzpreset" }));
}

TEST (FolderScan, EachEntryCarriesItsPathWithEveryLinkResolvedAsResolvingItGives)
{
    ScopedTestFolders folders;
    const auto bank = folders.root.getChildFile ("presets/Bank");
    const auto elsewhere = folders.root.getChildFile ("elsewhere");
    writePreset (bank.getChildFile ("Plain.qzpreset"));
    writePreset (bank.getChildFile ("Sub/Deep.qzpreset"));
    writePreset (elsewhere.getChildFile ("Outside.qzpreset"));
    writePreset (elsewhere.getChildFile ("Far/Farther.qzpreset"));
    makeRawFile (elsewhere, euroInWindows1252, presetText);
    const auto outside = [&] (const char* name) { return elsewhere.getChildFile (name).getFullPathName(); };
    makeLink ("Plain.qzpreset", bank.getChildFile ("Same.qzpreset"));
    makeLink ("../Plain.qzpreset", bank.getChildFile ("Sub/Up.qzpreset"));
    makeLink (outside ("Outside.qzpreset").toRawUTF8(), bank.getChildFile ("Out.qzpreset"));
    makeLink (outside ("Far").toRawUTF8(), bank.getChildFile ("Far"));
    makeLink (bank.getFullPathName().toRawUTF8(), elsewhere.getChildFile ("Far/Back"));
    makeLink (".", bank.getChildFile ("Loop"));
    makeLink ("Missing", bank.getChildFile ("Dangling.qzpreset"));
    makeLink ((elsewhere.getFullPathName().toStdString() + "/" + euroInWindows1252).c_str(), bank.getChildFile ("Bad.qzpreset"));
    makeLink ("Bank", folders.root.getChildFile ("presets/Alias"));

    const auto realRoot = corvel::safefiles::resolveLinks (folders.root);
    ASSERT_NE (realRoot, juce::File());

    // What the walk lists below the bank ("name/" for a folder), and its real path from the
    // (resolved) test folder, "-" for none.
    struct Case { const char* listed; const char* real; };
    const Case cases[] = {
        { "Plain.qzpreset", "presets/Bank/Plain.qzpreset" },
        { "Sub/", "presets/Bank/Sub" },
        { "Sub/Deep.qzpreset", "presets/Bank/Sub/Deep.qzpreset" },
        // A link to one of the bank's files, from its folder and from a sub-folder.
        { "Same.qzpreset", "presets/Bank/Plain.qzpreset" },
        { "Sub/Up.qzpreset", "presets/Bank/Plain.qzpreset" },
        // Links leading outside the bank, and what the linked folder holds.
        { "Out.qzpreset", "elsewhere/Outside.qzpreset" },
        { "Far/", "elsewhere/Far" },
        { "Far/Farther.qzpreset", "elsewhere/Far/Farther.qzpreset" },
        // Linked folders that loop back to the bank: listed, not entered.
        { "Far/Back/", "presets/Bank" },
        { "Loop/", "presets/Bank" },
        // A target whose name is not valid UTF-8 has no path to give.
        { "Bad.qzpreset", "-" },
    };

    corvel::folderscan::Options options;
    options.what = corvel::folderscan::What::filesAndFolders;

    for (auto& walked : { bank, folders.root.getChildFile ("presets/Alias") })
    {
        juce::StringArray listed, expected;

        for (auto& entry : corvel::folderscan::scan (walked, options))
        {
            EXPECT_EQ (entry.realFile, corvel::safefiles::resolveLinks (entry.file)) << entry.file.getFullPathName();
            listed.add (entry.file.getRelativePathFrom (walked) + (entry.isFolder ? "/" : "") + " -> "
                        + (entry.realFile == juce::File() ? juce::String ("-") : entry.realFile.getRelativePathFrom (realRoot)));
        }

        for (auto& c : cases)
            expected.add (juce::String (c.listed) + " -> " + c.real);

        listed.sort (false);
        expected.sort (false);
        EXPECT_EQ (listed.joinIntoString ("\n"), expected.joinIntoString ("\n")) << walked.getFileName();
    }

    // The preset lists' walk, in findFiles' order.
    juce::StringArray entries;

    for (auto& entry : corvel::presetfile::findFileEntries (bank, ".qzpreset"))
        entries.add (entry.file.getRelativePathFrom (bank));

    EXPECT_EQ (entries, relativePaths (corvel::presetfile::findFiles (bank, ".qzpreset"), bank));
}

// A walk that takes a regular file's type from the folder's listing (no look at each file)
// lists what a walk that looks at every entry lists: links resolved, loops and the system's
// files refused, hidden and temporary files, pipes, other names and bad names left out.
TEST (FolderScan, FilesKnownByTheListingAloneAreTheFilesALookFinds)
{
    ScopedTestFolders folders;
    const auto root = folders.root.getChildFile ("presets");
    const auto elsewhere = folders.root.getChildFile ("elsewhere");
    writePreset (root.getChildFile ("Plain.qzpreset"));
    writePreset (root.getChildFile ("Bank/Inner.qzpreset"));
    writePreset (root.getChildFile (".Hidden.qzpreset"));
    writePreset (root.getChildFile (".Plain_temp1a2b3c4d.qzpreset"));
    writePreset (root.getChildFile ("Notes.txt"));
    writePreset (root.getChildFile ("Upper.QZPRESET"));
    writePreset (elsewhere.getChildFile ("Outside.qzpreset"));
    writePreset (elsewhere.getChildFile ("Sub/Deeper.qzpreset"));
    makeRawFile (root, overlongNul, presetText);
    ASSERT_EQ (::mkfifo (root.getChildFile ("Pipe.qzpreset").getFullPathName().toRawUTF8(), 0644), 0);
    makeLink ("Plain.qzpreset", root.getChildFile ("Alias.qzpreset"));
    makeLink (elsewhere.getFullPathName().toRawUTF8(), root.getChildFile ("Linked Bank"));
    makeLink ("..", root.getChildFile ("Bank/Up"));
    makeLink ("Missing.qzpreset", root.getChildFile ("Dangling.qzpreset"));
    makeLink ("/dev/zero", root.getChildFile ("Zero.qzpreset"));

    const auto listing = [&] (bool lookAtFiles, const char* wildcards)
    {
        corvel::folderscan::Options options;
        options.what = corvel::folderscan::What::filesAndFolders;
        options.wildcards = wildcards;
        options.lookAtFiles = lookAtFiles;
        juce::StringArray listed;

        for (auto& entry : corvel::folderscan::scan (root, options))
            listed.add (entry.file.getRelativePathFrom (root) + (entry.isFolder ? "/" : "") + (entry.isLink ? " (link)" : "")
                        + " -> " + entry.realFile.getFullPathName());

        listed.sort (false);
        return listed;
    };

    for (auto* wildcards : { "", "*.qzpreset", "*.qzpreset;*.txt", "P*" })
    {
        const auto looked = listing (true, wildcards);
        EXPECT_EQ (listing (false, wildcards).joinIntoString ("\n"), looked.joinIntoString ("\n")) << wildcards;
        EXPECT_FALSE (looked.isEmpty()) << wildcards;
    }

    const auto real = [] (const juce::File& f) { return corvel::safefiles::resolveLinks (f).getFullPathName(); };
    juce::StringArray expected;
    expected.add ("Alias.qzpreset (link) -> " + real (root.getChildFile ("Plain.qzpreset")));
    expected.add ("Bank/Inner.qzpreset -> " + real (root.getChildFile ("Bank/Inner.qzpreset")));
    expected.add ("Linked Bank/Outside.qzpreset -> " + real (elsewhere.getChildFile ("Outside.qzpreset")));
    expected.add ("Linked Bank/Sub/Deeper.qzpreset -> " + real (elsewhere.getChildFile ("Sub/Deeper.qzpreset")));
    expected.add ("Plain.qzpreset -> " + real (root.getChildFile ("Plain.qzpreset")));
    EXPECT_EQ (listing (false, "*.qzpreset").joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST (FolderScan, TheWalkIsBoundedInDepthAndEntries)
{
    ScopedTestFolders folders;
    const auto root = folders.root.getChildFile ("presets");

    // A tree deeper than the walk goes, and one wider than it looks.
    auto deep = root.getChildFile ("Deep");
    for (int i = 0; i < 30; ++i)
        deep = deep.getChildFile ("d");
    writePreset (deep.getChildFile ("Bottom.qzpreset"));
    writePreset (root.getChildFile ("Top.qzpreset"));

    EXPECT_EQ (relativePaths (corvel::presetfile::findFiles (root, ".qzpreset"), root), juce::StringArray ({ "Top.qzpreset" }));

    for (int i = 0; i < 40; ++i)
        writePreset (root.getChildFile ("Wide/P" + juce::String (i) + ".qzpreset"));

    corvel::folderscan::Options options;
    options.wildcards = "*.qzpreset";
    options.maxEntries = 30;
    EXPECT_LT (corvel::folderscan::scan (root, options).size(), 30);

    // A walk asked to stop ends at once with what it found.
    int asked = 0;
    options.maxEntries = 50000;
    options.shouldStop = [&asked] { return ++asked > 5; };
    EXPECT_LE (corvel::folderscan::scan (root, options).size(), 5);
}

TEST (FolderScan, BanksAndTablesLinkedInFromElsewhereReachEveryListAndTheStartUpTable)
{
    SplintWorld world;
    const auto elsewhere = world.folders.root.getChildFile ("other disk");
    const auto waves = world.factory.getChildFile ("waves");

    // A bank kept on another disk, for each list that walks a folder.
    writePreset (elsewhere.getChildFile ("bank/Warm.qzpreset"));
    writePreset (elsewhere.getChildFile ("bank/Soft/Pad.qzpreset"));
    writePreset (elsewhere.getChildFile ("programs/Prog.qzpreset"));
    writeSplintPreset (elsewhere.getChildFile ("splint/Old.qzpreset"));
    makeLink (elsewhere.getChildFile ("bank").getFullPathName().toRawUTF8(), world.user.getChildFile ("Linked Bank"));
    makeLink (elsewhere.getChildFile ("programs").getFullPathName().toRawUTF8(), world.user.getChildFile ("MIDI Programs/Linked"));
    makeLink (elsewhere.getChildFile ("splint").getFullPathName().toRawUTF8(), world.splint.getChildFile ("Linked"));

    // Tables a package links in: one file, sorted first so that it is the start-up table, and
    // a folder of them.
    writePcmWav (elsewhere.getChildFile ("tables/bell.wav"), Wavetable::tableSize);
    writePcmWav (elsewhere.getChildFile ("pads/pad.wav"), Wavetable::tableSize);
    writePcmWav (waves.getChildFile ("own.wav"), Wavetable::tableSize);
    makeLink (elsewhere.getChildFile ("tables/bell.wav").getFullPathName().toRawUTF8(), waves.getChildFile ("a bell.wav"));
    makeLink (elsewhere.getChildFile ("pads").getFullPathName().toRawUTF8(), waves.getChildFile ("pads"));

    auto& p = world.start();
    auto& m = world.manager();
    EXPECT_EQ (fileNames (m.getLists().getUserList()), juce::StringArray ({ "Pad", "Warm", "Prog" }));
    EXPECT_EQ (relativePaths (p.getWaveCrusher().getLoader().findWavetableFiles(), waves),
               juce::StringArray ({ "a bell.wav", "own.wav", "pads/pad.wav" }));
    EXPECT_EQ (p.getWaveCrusher().getLoader().getCurrentWavetable()->getPath(), waves.getChildFile ("a bell.wav").getFullPathName());
    EXPECT_EQ (fileNames (midiProgramPaths (p)), juce::StringArray ({ "Prog" }));
    EXPECT_EQ (world.relativeToSplint (world.offer()), juce::StringArray ({ "Linked/Old.qzpreset" }));

    // The save window's and the browser's tree show the linked bank and what it holds.
    corvel::PresetsBanksTreeComponent tree (world.user);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! tree.isScanning(); }));

    for (auto* bank : { "Linked Bank", "Linked Bank/Soft", "MIDI Programs/Linked" })
        EXPECT_NE (tree.getFileTree().findItemFor (world.user.getChildFile (bank)), nullptr) << bank;
}
