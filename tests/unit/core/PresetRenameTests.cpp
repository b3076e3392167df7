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
    ASSERT_TRUE (dir.getChildFile ("nowhere").createSymbolicLink (dangling, true));

    for (auto* target : { &cold, &folder, &dangling })
    {
        EXPECT_FALSE (moveWithoutReplacing (warm, *target)) << target->getFileName();
        EXPECT_EQ (warm.loadFileAsString(), "warm");
    }

    EXPECT_EQ (cold.loadFileAsString(), "cold");
    EXPECT_TRUE (dangling.isSymbolicLink());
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
    ASSERT_TRUE (elsewhere.createSymbolicLink (world.user.getChildFile ("Linked"), true));
    world.start();
    auto& m = world.manager();
    m.getCurrentPreset().loadPresetFile (warm, nullptr);
    RecordingPresetListener listener;
    listener.listenTo (m);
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
    EXPECT_EQ (listener.calls.joinIntoString (","), "L:userList,L:renamed,L:recent 1");
    EXPECT_TRUE (hot.existsAsFile());
    EXPECT_EQ (m.getCurrentPreset().getPath(), hot.getFullPathName());
    EXPECT_EQ (m.getLists().getRecentList(), juce::StringArray (hot.getFullPathName()));
    // A bank linked in from outside the user's folder is listed, and stays as it was.
    EXPECT_EQ (fileNames (m.getLists().getUserList()).joinIntoString (","), "Cold,Hot,Outside");
    EXPECT_TRUE (cold.existsAsFile());
    listener.stopListening();
}
