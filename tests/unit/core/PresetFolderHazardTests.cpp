// What a preset folder may hold besides presets: pipes and devices named like presets, banks
// that are links to other folders, leftovers of interrupted saves.

#include "unit/support/PresetFileOpens.h"
#include "unit/support/PresetTestSupport.h"

#include "core/SharedReadThread.h"

#include "core/presets/PresetFile.h"
#include "core/presets/PresetSummaries.h"
#include "core/presets/PresetListCheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace shardex::test;

namespace
{
void makeLink (const juce::File& target, const juce::File& link)
{
    link.getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

void makePipe (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0) << file.getFullPathName();
}

/** Opens the pipes for writing after a while, which ends any read that blocks on them, and
    says whether it had to. */
class PipeWatchdog
{
public:
    explicit PipeWatchdog (juce::Array<juce::File> pipesToUnblock)
        : pipes (std::move (pipesToUnblock)),
          thread ([this]
          {
              for (int i = 0; i < 100 && ! done; ++i)
                  std::this_thread::sleep_for (std::chrono::milliseconds (100));

              while (! done)
              {
                  fired = true;

                  for (auto& pipe : pipes)
                      if (const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                          ::close (fd);

                  std::this_thread::sleep_for (std::chrono::milliseconds (50));
              }
          })
    {
    }

    ~PipeWatchdog() { stop(); }

    /** True when something blocked on a pipe. */
    bool stop()
    {
        done = true;

        if (thread.joinable())
            thread.join();

        return fired;
    }

private:
    juce::Array<juce::File> pipes;
    std::atomic<bool> done { false }, fired { false };
    std::thread thread;
};
}

TEST (PresetFolderHazards, PipesAndDevicesNamedAsPresetsAreNeverRead)
{
    PresetWorld world;
    const juce::File pipes[] = { world.user.getChildFile ("Pipe.qzpreset"), world.factory.getChildFile ("Pipe.qzpreset"),
                                 world.user.getChildFile ("MIDI Programs/Pipe.qzpreset") };
    for (auto& pipe : pipes)
        makePipe (pipe);

    makeLink (juce::File ("/dev/zero"), world.user.getChildFile ("Zero.qzpreset"));
    makeLink (juce::File ("/dev/urandom"), world.factory.getChildFile ("Random.qzpreset"));
    writePreset (world.user.getChildFile ("Real.qzpreset"));

    // The scans run while the instance is created: a read from a pipe would block every host.
    {
        PipeWatchdog watchdog ({ pipes[0], pipes[1], pipes[2] });
        world.start();
        EXPECT_FALSE (watchdog.stop()) << "the instance waited on a pipe";
    }

    auto& m = world.manager();
    EXPECT_EQ (fileNames (m.getLists().getUserList()), juce::StringArray ({ "Real" }));
    EXPECT_TRUE (m.getLists().getFactoryList().isEmpty());
    EXPECT_TRUE (midiProgramPaths (*world.processor).isEmpty());

    PipeWatchdog watchdog ({ pipes[0], pipes[1] });

    for (auto& file : { pipes[0], pipes[1], world.user.getChildFile ("Zero.qzpreset"), world.factory.getChildFile ("Random.qzpreset") })
    {
        EXPECT_FALSE (m.getChecker().isValidPresetFile (file)) << file.getFileName();
        EXPECT_TRUE (corvel::presetsummaries::get (m.getChecker(), file).description.isEmpty());
        m.getCurrentPreset().loadPresetFile (file, &m.getCurrentPreset().getUndoManager());
        EXPECT_TRUE (m.getCurrentPreset().getPath().isEmpty()) << file.getFileName();
    }

    EXPECT_FALSE (watchdog.stop()) << "a load waited on a pipe";

    // A regular file over the size cap is refused without being read.
    const auto huge = world.user.getChildFile ("Huge.qzpreset");
    {
        juce::FileOutputStream out (huge);
        out.writeRepeatedByte (' ', (size_t) corvel::presetfile::maxFileBytes + 1);
    }
    EXPECT_FALSE (m.getChecker().isValidPresetFile (huge));
}

TEST (PresetFolderHazards, ABankThatLinksOutsideIsListedAndLoadsButIsNeverWrittenTo)
{
    PresetWorld world;
    const auto elsewhere = world.folders.root.getChildFile ("elsewhere");
    const auto outsidePreset = writePreset (elsewhere.getChildFile ("Outside.qzpreset"), "dry=\"-7\"");
    const auto outsideText = outsidePreset.loadFileAsString();
    makeLink (elsewhere, world.user.getChildFile ("Linked Bank"));

    // A link from one of the user's banks to another stays inside: writes are fine there.
    world.user.getChildFile ("Real Bank").createDirectory();
    makeLink (world.user.getChildFile ("Real Bank"), world.user.getChildFile ("Alias"));

    world.start();
    auto& m = world.manager();

    // Read: a walk follows the link the user made, and so does a load by its path (a state
    // naming it).
    const auto linked = world.user.getChildFile ("Linked Bank/Outside.qzpreset");
    EXPECT_TRUE (m.getLists().getUserList().contains (linked.getFullPathName())) << m.getLists().getUserList().joinIntoString ("\n");
    m.getCurrentPreset().loadPresetFile (linked, nullptr);
    EXPECT_EQ (m.getCurrentPreset().getPath(), linked.getFullPathName());
    EXPECT_FLOAT_EQ (world.value ("dry"), -7.0f);

    // Written: never, whether a new preset, the loaded one again, or a delete.
    world.set ("dry", -3.0f);
    EXPECT_FALSE (m.getFileOperations().savePreset (m.getRoots().getUserPresetFile ("Linked Bank", "New")));
    EXPECT_FALSE (m.getFileOperations().savePreset (linked));
    EXPECT_FALSE (m.getFileOperations().deletePreset (linked));
    EXPECT_EQ (outsidePreset.loadFileAsString(), outsideText);
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0);

    EXPECT_TRUE (m.getFileOperations().savePreset (m.getRoots().getUserPresetFile ("Alias", "Fine")));
    EXPECT_TRUE (world.user.getChildFile ("Real Bank/Fine.qzpreset").existsAsFile());
}

TEST (PresetFolderHazards, LeftoversOfInterruptedSavesGoWhenTheFolderIsScannedOrWritten)
{
    PresetWorld world;
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);

    auto leftover = [&] (const juce::String& relativePath, bool stale)
    {
        auto f = world.user.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("<Shardex><PARA");
        if (stale)
            f.setLastModificationTime (anHourAgo);
        return f;
    };

    const auto stale = leftover (".Warm Pad_temp1a2b3c.qzpreset", true);
    const auto staleInBank = leftover ("Bass/.Sub_tempffffffff_2.qzpreset", true);
    const auto beingWritten = leftover (".Lead_temp42.qzpreset", false);
    const auto usersOwn = writePreset (world.user.getChildFile ("Bass_temp12.qzpreset"));
    usersOwn.setLastModificationTime (anHourAgo);

    PresetFileOpens opens;
    world.start();
    auto& m = world.manager();
    // The folder is tidied on the manager's list check, after creation.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! m.getLists().isChecking(); }));

    EXPECT_FALSE (stale.exists());
    EXPECT_FALSE (staleInBank.exists());
    EXPECT_TRUE (beingWritten.exists());
    EXPECT_TRUE (m.getLists().getUserList().contains (usersOwn.getFullPathName()));
    // Only the hidden names are looked at to be tidied, none of the presets.
    auto looked = opens.lookedAtInAFolder();
    looked.removeDuplicates (false);
    looked.sort (false);
    EXPECT_EQ (looked.joinIntoString ("|"), ".Lead_temp42.qzpreset|.Sub_tempffffffff_2.qzpreset|.Warm Pad_temp1a2b3c.qzpreset");

    // A save into a folder clears it too.
    const auto laterLeftover = leftover ("Bass/.Old_temp99.qzpreset", true);
    ASSERT_TRUE (m.getFileOperations().savePreset (m.getRoots().getUserPresetFile ("Bass", "New")));
    EXPECT_FALSE (laterLeftover.exists());
}

// A host makes and closes instances quickly when it scans: the roots' tidying looks at the
// stop request between entries, and nothing of the check runs on after it was stopped.
TEST (PresetFolderHazards, AListCheckStoppedMidWalkEndsAtTheNextEntryAndLeavesNoThread)
{
    PresetWorld world;
    constexpr int leftovers = 5000;

    // Saves being written (not stale): looked at by the walk, and kept.
    for (int i = 0; i < leftovers; ++i)
        ASSERT_TRUE (world.user.getChildFile (".Pad " + juce::String (i) + "_temp" + juce::String::toHexString (i) + ".qzpreset").create());

    writePreset (world.user.getChildFile ("Pad.qzpreset"));

    PresetFileOpens opens;
    world.start();
    auto& m = world.manager();

    while (opens.lookedAtInAFolder().isEmpty() && m.getLists().isChecking())
        std::this_thread::yield();

    ASSERT_FALSE (opens.lookedAtInAFolder().isEmpty()) << "the walk ended before it was seen";
    m.getLists().stopChecking();

    EXPECT_LT (opens.lookedAtInAFolder().size(), leftovers / 2);

    // The shared thread has nothing else to read: it ends without the walk's rest.
    ASSERT_TRUE (corvel::SharedReadThread::get()->waitUntilIdle (10000));
    EXPECT_LT (opens.lookedAtInAFolder().size(), leftovers / 2);
    EXPECT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed (corvel::SharedReadThread::threadName) == 0; }));
}

// Presets listed by their names at creation that are gone, or a pipe, a device or a folder by
// the time the list check reads them, leave the lists when it ends, and are no host programs.
TEST (PresetFolderHazards, AListedPresetThatStopsBeingAFileBeforeTheCheckReadsItLeavesTheLists)
{
    PresetWorld world;

    // Read first, while the files after them change.
    for (int i = 0; i < 2000; ++i)
        writePreset (world.factory.getChildFile ("Factory " + juce::String (i) + ".qzpreset"));

    for (auto name : { "Gone", "Kept", "Pipe", "Zero", "Folder" })
        writePreset (world.user.getChildFile (juce::String (name) + ".qzpreset"));

    const auto file = [&world] (const char* name) { return world.user.getChildFile (juce::String (name) + ".qzpreset"); };
    PresetFileOpens opens;
    auto& p = world.start();
    auto& m = world.manager();

    ASSERT_TRUE (file ("Gone").deleteFile());
    ASSERT_TRUE (file ("Pipe").deleteFile());
    makePipe (file ("Pipe"));
    ASSERT_TRUE (file ("Zero").deleteFile());
    makeLink (juce::File ("/dev/zero"), file ("Zero"));
    ASSERT_TRUE (file ("Folder").deleteFile() && file ("Folder").createDirectory());

    for (auto name : { "Gone.qzpreset", "Pipe.qzpreset", "Zero.qzpreset", "Folder.qzpreset" })
        if (opens.elsewhere().contains (name))
            GTEST_SKIP() << "the check read " << name << " before it changed";

    // Too many files for the host's first question to wait for: asked once the check ended, it
    // is told presets only.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! m.getLists().isChecking(); }));
    EXPECT_EQ (p.getNumPrograms(), 2001);
    EXPECT_EQ (fileNames (m.getLists().getUserList()).joinIntoString (","), "Kept");
}

TEST (PresetFolderHazards, AnUndoableLoadAppliesTheDocumentItReadAndRedoesIt)
{
    PresetWorld world;
    const auto file = writePreset (world.user.getChildFile ("A.qzpreset"), "dry=\"-10\"");
    world.start();
    auto& m = world.manager();
    auto& undo = m.getCurrentPreset().getUndoManager();
    const auto before = world.value ("dry");

    m.getCurrentPreset().loadPresetFile (file, &undo);
    EXPECT_FLOAT_EQ (world.value ("dry"), -10.0f);

    undo.undo();
    EXPECT_FLOAT_EQ (world.value ("dry"), before);

    // The file is read once, by the load: what changed on disk since is not what was loaded,
    // and no longer the file the sound is named by (a save would write over it).
    writePreset (file, "dry=\"-20\"");
    undo.redo();
    EXPECT_FLOAT_EQ (world.value ("dry"), -10.0f);
    EXPECT_TRUE (m.getCurrentPreset().getPath().isEmpty());
}
