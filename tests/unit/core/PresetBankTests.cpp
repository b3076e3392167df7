// Banks made and preset files named from what the user typed: one legal name, never outside
// the user folder.

#include "unit/support/PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
juce::StringArray bankNames (const juce::File& folder)
{
    juce::StringArray names;

    for (auto& bank : folder.findChildFiles (juce::File::findDirectories, false, "*"))
        names.add (bank.getFileName());

    names.sort (false);
    return names;
}
}

TEST (PresetBank, ABankGetsOneLegalNameInsideItsParentAndTheListenersHearOfIt)
{
    PresetWorld world;
    ASSERT_TRUE (world.user.getChildFile ("Pads").createDirectory());
    world.start();
    auto& m = world.manager();
    RecordingPresetListener heard;
    heard.listenTo (m);
    const auto banksBefore = bankNames (world.user);

    struct Case { juce::File parent; const char* typed; const char* made; };
    const Case cases[] = {
        { world.user, "My/Bank:1", "MyBank1" },
        { world.user.getChildFile ("Pads"), "../Soft", "Pads/Soft" },
        { world.user, " .Hidden ", "Hidden" },
        { world.user, "Pads", "Pads" },  // there already: given back, told all the same
        { world.user, "..", nullptr },
        { world.user, " ", nullptr },
        { world.user, ".", nullptr },
        { world.user, "", nullptr },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        heard.calls.clear();
        const auto bank = m.getFileOperations().createBank (c.parent, c.typed);

        if (c.made == nullptr)
        {
            EXPECT_EQ (bank, juce::File());
            EXPECT_TRUE (heard.calls.isEmpty()) << "nothing to tell of";
            continue;
        }

        EXPECT_EQ (bank, world.user.getChildFile (c.made));
        EXPECT_TRUE (bank.isDirectory());
        EXPECT_EQ (heard.calls, juce::StringArray ({ "L:bank" }));
    }

    // Only the two new banks: no folder for the names with nothing usable left.
    auto expected = banksBefore;
    expected.addArray ({ "Hidden", "MyBank1" });
    expected.sort (false);
    EXPECT_EQ (bankNames (world.user).joinIntoString (", "), expected.joinIntoString (", "));
    heard.stopListening();
}

TEST (PresetBank, NoBankIsMadeOutsideTheUserFolderNorThroughALinkLeadingOut)
{
    PresetWorld world;
    const auto elsewhere = world.folders.root.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (world.user.createDirectory());
    ASSERT_TRUE (elsewhere.createSymbolicLink (world.user.getChildFile ("Linked"), true));
    ASSERT_TRUE (world.user.getChildFile ("Locked").createDirectory());
    world.start();
    auto& m = world.manager();
    RecordingPresetListener heard;
    heard.listenTo (m);
    heard.calls.clear();

    // A parent elsewhere (the factory folder, another folder): nothing made, nobody told.
    for (auto& parent : { world.factory, elsewhere, world.folders.root })
    {
        EXPECT_EQ (m.getFileOperations().createBank (parent, "Bank"), juce::File()) << parent.getFullPathName();
        EXPECT_FALSE (parent.getChildFile ("Bank").exists());
    }

    EXPECT_TRUE (heard.calls.isEmpty());

    // Through a link that leads out (read only, as the save window says), and in a folder that
    // cannot be written: nothing made, but told, so that the trees list their folders again.
    auto why = corvel::presetfile::NameRefusal::none;
    EXPECT_EQ (m.getFileOperations().createBank (world.user.getChildFile ("Linked"), "Bank", &why), juce::File());
    EXPECT_EQ (why, corvel::presetfile::NameRefusal::readOnlyBank);
    EXPECT_FALSE (elsewhere.getChildFile ("Bank").exists());

    {
        ScopedReadOnlyFolder readOnly (world.user.getChildFile ("Locked"));
        ASSERT_TRUE (readOnly.isReadOnly());
        EXPECT_EQ (m.getFileOperations().createBank (world.user.getChildFile ("Locked"), "Bank"), juce::File());
    }

    EXPECT_FALSE (world.user.getChildFile ("Locked/Bank").exists());
    EXPECT_EQ (heard.calls, juce::StringArray ({ "L:bank", "L:bank" }));
    heard.stopListening();
}

TEST (PresetBank, APresetNameTypedForABankNamesAFileInThatBank)
{
    PresetWorld world;
    world.start();
    auto& m = world.manager();
    const auto bank = world.user.getChildFile ("Pads/Soft");

    struct Case { juce::File bank; const char* typed; juce::File expected; };
    const Case cases[] = {
        { bank, "Lead", bank.getChildFile ("Lead.qzpreset") },
        { bank, "../../x", bank.getChildFile ("x.qzpreset") },
        { bank, "a/b", bank.getChildFile ("ab.qzpreset") },
        // Not a home path: getChildFile would read it as one.
        { world.user, "~Home", juce::File (world.user.getFullPathName() + "/~Home.qzpreset") },
        { bank, ".", {} },
        { bank, " ", {} },
        { world.factory, "Lead", {} },
        { world.folders.root, "Lead", {} },
    };

    for (auto& c : cases)
        EXPECT_EQ (m.getRoots().getUserPresetFileIn (c.bank, c.typed), c.expected) << c.typed << " in " << c.bank.getFullPathName();

    EXPECT_FALSE (bank.exists()) << "naming creates nothing";
}
