/*
 * Checks, against real folders, that moving a file never replaces anything already at the
 * destination, and that renaming a preset either changes nothing or moves the file and updates
 * everything that names it. Each test builds its folders and presets first and calls
 * `world.start()` only after that, so the manager's lists see them. The checks cover the
 * listeners, the current preset, the recent list, the undo history and the default preset stored
 * in the settings. The default-preset test destroys the processor and starts a fresh one to see
 * what the next instance opens on.
 */
#include "unit/support/PresetTestSupport.h"

#include "core/platform/SafeFiles.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using corvel::safefiles::moveWithoutReplacing;

TEST (SafeMove, MovesAFileButNeverOntoAnythingThatIsThere)
{
    ScopedTestFolders folders;
    const auto dir = folders.root.getChildFile ("moves");
    ASSERT_TRUE (dir.createDirectory());
    // Writes a file with the given text into the test folder and returns it, so each file starts
    // with content that the checks can read back.
    auto file = [&] (const char* name, const char* text)
    {
        auto f = dir.getChildFile (name);
        f.replaceWithText (text);
        return f;
    };

    const auto warm = file ("Warm", "warm"), cold = file ("Cold", "cold");
    const auto folder = dir.getChildFile ("Folder");
    folder.createDirectory();
    const auto dangling = dir.getChildFile ("Dangling");
    // The link is created at `dangling` and points to `nowhere`, which does not exist, so the
    // destination is a broken symbolic link rather than nothing.
    ASSERT_TRUE (dir.getChildFile ("nowhere").createSymbolicLink (dangling, true));

    // Each destination already holds something (a file, a directory or a broken link), so every
    // move must fail and leave the source's text untouched.
    for (auto* target : { &cold, &folder, &dangling })
    {
        EXPECT_FALSE (moveWithoutReplacing (warm, *target)) << target->getFileName();
        EXPECT_EQ (warm.loadFileAsString(), "warm");
    }

    EXPECT_EQ (cold.loadFileAsString(), "cold");
    EXPECT_TRUE (dangling.isSymbolicLink());
    // A missing source is refused, and so is a move of a file onto itself.
    EXPECT_FALSE (moveWithoutReplacing (dir.getChildFile ("missing"), dir.getChildFile ("other")));
    EXPECT_FALSE (moveWithoutReplacing (warm, warm));

    const auto hot = dir.getChildFile ("Hot");
    EXPECT_TRUE (moveWithoutReplacing (warm, hot));
    EXPECT_FALSE (warm.exists());
    EXPECT_EQ (hot.loadFileAsString(), "warm");
}

TEST (PresetRename, ARenameMovesTheFileAndTellsTheListenersOrChangesNothing)
{
    PresetWorld world;
    const auto warm = writePreset (world.user.getChildFile ("Bank/Warm.qzpreset"));
    const auto cold = writePreset (world.user.getChildFile ("Bank/Cold.qzpreset"));
    const auto elsewhere = world.folders.root.getChildFile ("elsewhere");
    const auto outside = writePreset (elsewhere.getChildFile ("Outside.qzpreset"));
    // `Linked` becomes a link inside the user folder that leads to `elsewhere`, so the preset
    // under it resolves outside the user's folder.
    ASSERT_TRUE (elsewhere.createSymbolicLink (world.user.getChildFile ("Linked"), true));
    world.start();
    auto& m = world.manager();
    m.getCurrentPreset().loadPresetFile (warm, nullptr);
    RecordingPresetListener listener;
    listener.listenTo (m);
    // Clears whatever was logged by the load and the subscription, so that only the rename's
    // notifications are counted.
    listener.calls.clear();

    // Refused: onto another preset, a name with nothing left, the same name, and a bank that
    // links outside the user's folder.
    EXPECT_FALSE (m.getFileOperations().renamePreset (warm, "Cold"));
    EXPECT_FALSE (m.getFileOperations().renamePreset (warm, " ./ "));
    EXPECT_FALSE (m.getFileOperations().renamePreset (warm, "Warm "));
    EXPECT_FALSE (m.getFileOperations().renamePreset (world.user.getChildFile ("Linked/Outside.qzpreset"), "Moved"));
    EXPECT_FALSE (m.getFileOperations().renamePreset (world.user.getChildFile ("Bank/Missing.qzpreset"), "Found"));
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (listener.calls.isEmpty());

    const auto hot = world.user.getChildFile ("Bank/Hot.qzpreset");
    ASSERT_TRUE (m.getFileOperations().renamePreset (warm, "Hot"));
    // A successful rename notifies in this order: the user list, the rename itself, then the
    // recent list, which now holds one entry.
    EXPECT_EQ (listener.calls.joinIntoString (","), "L:userList,L:renamed,L:recent 1");
    EXPECT_TRUE (hot.existsAsFile());
    EXPECT_EQ (m.getCurrentPreset().getPath(), hot.getFullPathName());
    // The recent list holds only the new path; the old name of the preset does not linger there.
    EXPECT_EQ (m.getLists().getRecentList(), juce::StringArray (hot.getFullPathName()));
    // A bank linked in from outside the user's folder is listed, and stays as it was.
    EXPECT_EQ (fileNames (m.getLists().getUserList()).joinIntoString (","), "Cold,Hot,Outside");
    EXPECT_TRUE (cold.existsAsFile());
    listener.stopListening();
}

// Undo past a preset's load, change its file, redo: the sound comes back as it was loaded,
// named by the file only while that is the file it was (by its new name after a rename), so a
// save never re-creates a renamed or deleted preset, nor writes over one saved there since.
TEST (PresetRename, ARedoOfALoadNamesOnlyTheFileItLoadedWhereverItWasRenamedTo)
{
    // Each case pairs a label, a change applied to P1 after it was loaded, and the file name the
    // redo should end on; an empty name means no path at all.
    struct Case
    {
        const char* what;
        std::function<void (corvel::PresetFileManager&, const juce::File&)> change;
        const char* named;
    };

    const Case cases[] = {
        { "renamed", [] (auto& m, auto& p1) { ASSERT_TRUE (m.getFileOperations().renamePreset (p1, "Q1")); }, "Q1" },
        { "renamed twice", [] (auto& m, auto& p1)
          {
              ASSERT_TRUE (m.getFileOperations().renamePreset (p1, "Q1"));
              ASSERT_TRUE (m.getFileOperations().renamePreset (p1.getSiblingFile ("Q1.qzpreset"), "R1"));
          }, "R1" },
        { "deleted", [] (auto& m, auto& p1) { ASSERT_TRUE (m.getFileOperations().deletePreset (p1)); }, "" },
        { "deleted, another saved in its place", [] (auto& m, auto& p1)
          {
              ASSERT_TRUE (m.getFileOperations().deletePreset (p1));
              // After the delete, the sound in use is saved at P1's old path, so a file named P1
              // exists again but is not the one that was loaded.
              ASSERT_TRUE (m.getFileOperations().savePreset (p1));
          }, "" },
        { "unchanged", [] (auto&, auto&) {}, "P1" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetWorld world;
        const auto p1 = writePreset (world.user.getChildFile ("P1.qzpreset"), "dry=\"-11\"");
        const auto p2 = writePreset (world.user.getChildFile ("P2.qzpreset"), "dry=\"-12\"");
        world.start();
        auto& m = world.manager();
        auto& current = m.getCurrentPreset();
        auto& undo = current.getUndoManager();
        // P2 is loaded without the undo manager, so undoing P1's load (which was recorded) goes
        // back to P2.
        current.loadPresetFile (p2, nullptr);
        current.loadPresetFile (p1, &undo);
        ASSERT_EQ (current.getPath(), p1.getFullPathName());

        c.change (m, p1);
        ASSERT_TRUE (undo.undo());
        // Runs the messages posted so far before the path is checked.
        runMessagesPostedSoFar();
        EXPECT_EQ (current.getPath(), p2.getFullPathName());

        ASSERT_TRUE (undo.redo());
        runMessagesPostedSoFar();
        EXPECT_NEAR (world.value ("dry"), -11.0f, 1.0e-4f);
        EXPECT_EQ (juce::File (current.getPath()).getFileNameWithoutExtension(), c.named);
        // The redo restores P1's sound (dry at -11) and is not marked dirty, even when no file is
        // named any longer.
        EXPECT_FALSE (current.isDirty());

        if (juce::String (c.named).isEmpty())
        {
            EXPECT_TRUE (current.getPath().isEmpty());
        }
        else
        {
            EXPECT_TRUE (juce::File (current.getPath()).existsAsFile());
        }

        // A save of the preset in use never writes the renamed or deleted P1, nor the one saved
        // in its place.
        const auto p1Before = p1.existsAsFile() ? p1.loadFileAsString() : juce::String();

        if (current.getPath().isNotEmpty())
        {
            ASSERT_TRUE (m.getFileOperations().savePreset (juce::File (current.getPath())));
        }

        // In the unchanged case the preset in use really is P1, so saving it may rewrite P1; only
        // the other cases must leave it as it was.
        if (juce::String (c.named) != "P1")
        {
            EXPECT_EQ (p1.existsAsFile() ? p1.loadFileAsString() : juce::String(), p1Before);
        }
    }
}

// The default preset follows its file: renamed, the next instance still starts on it; deleted,
// the next instance starts on the init sound and nothing names a missing file.
TEST (PresetRename, TheDefaultPresetFollowsARenameAndADeleteForgetsIt)
{
    PresetWorld world;
    const auto start = writePreset (world.user.getChildFile ("Bank/Start.qzpreset"), "dry=\"-13\"");
    const auto other = writePreset (world.user.getChildFile ("Other.qzpreset"), "dry=\"-14\"");
    auto& p = world.start();
    auto& operations = p.getPresetManager()->getFileOperations();
    ASSERT_TRUE (operations.setDefaultPreset (start));

    // Reads the stored default straight from the settings file, independent of any instance.
    const auto defaultPreset = [&p] { return corvel::PresetFileOperations::getDefaultPreset (p.getSettings().getFile(), "PARAMS"); };

    // Renaming a preset that is not the default leaves the stored default as it was.
    ASSERT_TRUE (operations.renamePreset (other, "Other 2"));
    EXPECT_EQ (defaultPreset(), start.getFullPathName());

    ASSERT_TRUE (operations.renamePreset (start, "Begin"));
    const auto begin = world.user.getChildFile ("Bank/Begin.qzpreset");
    EXPECT_EQ (defaultPreset(), begin.getFullPathName());
    // Destroying the processor makes the next `start()` build a fresh instance that reads the
    // settings from the file.
    world.processor.reset();

    auto& second = world.start();
    EXPECT_EQ (second.getPresetManager()->getCurrentPreset().getPath(), begin.getFullPathName());
    // A dry value of -13 is what `Start` was written with, so the renamed file was really loaded,
    // not only named.
    EXPECT_NEAR (world.value ("dry"), -13.0f, 1.0e-4f);

    ASSERT_TRUE (second.getPresetManager()->getFileOperations().deletePreset (begin));
    // Deleting the default preset also clears the stored default.
    EXPECT_TRUE (corvel::PresetFileOperations::getDefaultPreset (second.getSettings().getFile(), "PARAMS").isEmpty());
    world.processor.reset();

    auto& third = world.start();
    EXPECT_TRUE (third.getPresetManager()->getCurrentPreset().getPath().isEmpty());
}
