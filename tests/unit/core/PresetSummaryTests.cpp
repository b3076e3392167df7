#include "unit/support/PresetTestSupport.h"

#include "core/platform/FolderScan.h"
#include "core/presets/PresetSummaries.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shardex::test;

namespace
{
/** A cache read through the manager's own checks, counting what it reads. */
struct CountingCache
{
    explicit CountingCache (corvel::PresetFileManager& m) : manager (m) {}

    corvel::PresetSummary get (const juce::File& file) { return cache.get (file, reader()); }
    /** Through the look a folder walk took at the file. */
    corvel::PresetSummary get (const corvel::folderscan::Entry& walked) { return cache.get (walked, reader()); }

    corvel::PresetSummaryCache::Reader reader()
    {
        return [this] (const juce::File& f)
        {
            ++reads;
            auto checked = manager.getChecker().checkPresetFile (f);
            return checked.root != nullptr ? corvel::PresetSummary { true, manager.getChecker().readAuthor (*checked.root), manager.getChecker().readDescription (*checked.root) }
                                           : corvel::PresetSummary();
        };
    }

    corvel::PresetFileManager& manager;
    int reads = 0;
    corvel::PresetSummaryCache cache;
};

juce::File writeAuthored (const juce::File& file, const juce::String& author)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<Shardex author=\"" + author + "\"><PARAMS dry=\"-10\"/></Shardex>");
    return file;
}
}

TEST (PresetSummaries, AFileIsReadOnceAndAgainOnlyOnceItChanged)
{
    PresetWorld world;
    world.start();
    CountingCache counting (world.manager());
    auto& cache = counting.cache;
    auto get = [&] (const juce::File& f) { return counting.get (f); };
    const auto file = writeAuthored (world.user.getChildFile ("Bank/A.qzpreset"), "Ann");
    const auto elsewhere = world.user.getChildFile ("Bank/Elsewhere.qzpreset");

    struct Case
    {
        const char* change;
        std::function<void()> apply;
        bool readAgain;
        juce::String author;
    };

    const Case cases[] = {
        { "nothing", [] {}, false, "Ann" },
        // Same size, rewritten at once: the modification time (to the nanosecond) tells.
        { "rewritten, same size", [&] { writeAuthored (file, "Bob"); }, true, "Bob" },
        { "touched", [&] { file.setLastModificationTime (juce::Time (1600000000000)); }, true, "Bob" },
        // A save writes a temporary and renames it over the file: another inode, maybe the
        // same size and second.
        { "replaced by a rename", [&] { writeAuthored (elsewhere, "Cid");
                                        file.deleteFile();
                                        elsewhere.moveFileTo (file);
                                        file.setLastModificationTime (juce::Time (1600000000000)); }, true, "Cid" },
        { "nothing again", [] {}, false, "Cid" },
    };

    EXPECT_EQ (get (file).author, "Ann");
    ASSERT_EQ (counting.reads, 1);

    // A folder walk's look at the file tells what a look of the cache's own would.
    auto walked = [&]
    {
        for (auto& entry : corvel::folderscan::scan (file.getParentDirectory(), {}))
            if (entry.file == file)
                return entry;

        ADD_FAILURE() << "not walked";
        return corvel::folderscan::Entry();
    };

    // Each change asked of the file itself, then again asked with a walk's look at it (a
    // bank's listing), which must tell the same changes.
    for (const bool byWalk : { false, true })
    {
        if (byWalk)
        {
            EXPECT_EQ (get (writeAuthored (file, "Ann")).author, "Ann");
        }

        for (auto& c : cases)
        {
            c.apply();
            EXPECT_EQ (cache.peek (walked()).has_value(), ! c.readAgain) << c.change;
            EXPECT_EQ (cache.peek (file).has_value(), ! c.readAgain) << c.change;
            const auto before = counting.reads;
            const auto summary = byWalk ? counting.get (walked()) : get (file);
            EXPECT_TRUE (summary.valid) << c.change << " by walk " << (int) byWalk;
            EXPECT_EQ (summary.author, c.author) << c.change << " by walk " << (int) byWalk;
            EXPECT_EQ (counting.reads - before, c.readAgain ? 1 : 0) << c.change << " by walk " << (int) byWalk;
        }
    }

    // A rename moves what was read along; a deleted file is refused and no longer kept.
    const auto renamed = world.user.getChildFile ("Bank/B.qzpreset");
    ASSERT_TRUE (file.moveFileTo (renamed));
    cache.moved (file, renamed);
    const auto before = counting.reads;
    EXPECT_EQ (get (renamed).author, "Cid");
    EXPECT_EQ (counting.reads, before);
    ASSERT_TRUE (renamed.deleteFile());
    EXPECT_FALSE (get (renamed).valid);
    EXPECT_EQ (cache.size(), 0);
}

TEST (PresetSummaries, HostileFilesAreRefusedAndWhatIsKeptStaysBounded)
{
    PresetWorld world;
    world.start();
    CountingCache counting (world.manager());
    auto& cache = counting.cache;
    auto get = [&] (const juce::File& f) { return counting.get (f); };
    const auto bank = world.user.getChildFile ("Hostile");
    bank.createDirectory();

    const auto broken = bank.getChildFile ("broken.qzpreset");
    broken.replaceWithText ("<Shardex><PARAMS");
    const auto huge = bank.getChildFile ("huge.qzpreset");
    {
        juce::FileOutputStream out (huge);
        out.writeRepeatedByte (' ', (size_t) corvel::presetfile::maxFileBytes + 1);
    }
    const auto fifo = bank.getChildFile ("fifo.qzpreset");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto wordy = bank.getChildFile ("wordy.qzpreset");
    writeDescribedPreset (wordy, juce::String::repeatedString ("a", 20000), juce::String::repeatedString ("d", 100000));

    for (auto& f : { broken, huge, fifo })
    {
        EXPECT_FALSE (get (f).valid) << f.getFileName();
        EXPECT_FALSE (get (f).valid) << f.getFileName();
    }

    // A broken or huge file is a regular one: its refusal is kept like any answer; a pipe
    // is never kept (nor opened: the manager's check refuses it first).
    EXPECT_EQ (counting.reads, 4);

    const auto summary = get (wordy);
    EXPECT_TRUE (summary.valid);
    EXPECT_EQ (summary.author.length(), corvel::PresetSummary::maxAuthorLength);
    EXPECT_EQ (summary.description.length(), corvel::PresetSummary::maxDescriptionLength);

    // Files gone from a scanned folder are forgotten.
    cache.keepOnlyBelow (bank, { wordy.getFullPathName() });
    EXPECT_EQ (cache.size(), 1);
}

TEST (PresetSummaries, TheManagersListsAndPanelTextsFollowTheFiles)
{
    PresetWorld world;
    const auto warm = writeAuthored (world.user.getChildFile ("Bank/Warm.qzpreset"), "Ann");
    world.start();
    auto& manager = world.manager();
    EXPECT_EQ (corvel::presetsummaries::get (manager.getChecker(), warm).author, "Ann");

    // Rewritten by another program, within the same second.
    writeAuthored (warm, "Bob");
    EXPECT_EQ (corvel::presetsummaries::get (manager.getChecker(), warm).author, "Bob");

    // A rename keeps what was read under the new name; a file broken since is no preset.
    ASSERT_TRUE (manager.getFileOperations().renamePreset (warm, "Hot"));
    const auto hot = world.user.getChildFile ("Bank/Hot.qzpreset");
    EXPECT_EQ (corvel::presetsummaries::get (manager.getChecker(), hot).author, "Bob");
    EXPECT_EQ (fileNames (manager.getLists().getUserList()).joinIntoString (","), "Hot");
    // A second instance on the same home reads nothing the first has read.
    auto second = corvel::createPluginInstance<FrameworkProcessor>();
    auto& shared = corvel::presetsummaries::cacheOf (manager.getChecker());
    EXPECT_EQ (&corvel::presetsummaries::cacheOf (second->getPresetManager()->getChecker()), &shared);
    EXPECT_NE (&corvel::presetsummaries::cacheOf (second->getMidiMapManager()->getChecker()), &shared);

    hot.replaceWithText ("not a preset");
    manager.getLists().refreshUserList();
    EXPECT_TRUE (manager.getLists().getUserList().isEmpty());
    EXPECT_FALSE (corvel::presetsummaries::get (manager.getChecker(), hot).valid);
}
