#include "unit/support/PresetBrowserTestSupport.h"

#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/SavePresetComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
bool scanFinished (corvel::PresetsBanksTreeComponent& tree)
{
    return pumpMessagesUntil ([&] { return ! tree.isScanning(); });
}

bool shows (corvel::PresetsBanksTreeComponent& tree, const juce::File& folder)
{
    return tree.getFileTree().findItemFor (folder) != nullptr;
}
}

TEST (ProductDataFolders, AreBanksOnlyWithAPresetBelowWhileAnyOtherFolderIsOneEvenEmpty)
{
    enum Root { factory, user };

    struct Case
    {
        const char* what;
        Root root;
        const char* folder;
        std::function<void (BrowserWorld&)> setUp;
        bool shown;
    };

    const Case cases[] = {
        { "the wavetables, no preset", factory, "waves",
          [] (BrowserWorld& w) { ASSERT_TRUE (w.factory.getChildFile ("waves/saw.wav").replaceWithText ("RIFF")); }, false },
        { "the wavetables with a preset deep inside", factory, "waves",
          [] (BrowserWorld& w) { writePreset (w.factory.getChildFile ("waves/Mine/w.qzpreset")); }, true },
        { "a factory bank", factory, "F", [] (BrowserWorld&) {}, true },
        // A presets folder the product makes, where a user saves programs: a bank even empty.
        { "the MIDI programs, none yet", user, "MIDI Programs", [] (BrowserWorld&) {}, true },
        { "a user's new empty bank", user, "Mine",
          [] (BrowserWorld& w) { ASSERT_TRUE (w.manager().getFileOperations().createBank (w.user, "Mine").isDirectory()); }, true },
        { "a user's empty folder named as the wavetables", user, "waves",
          [] (BrowserWorld& w) { ASSERT_TRUE (w.user.getChildFile ("waves").createDirectory()); }, true },
    };

    for (auto& c : cases)
    {
        BrowserWorld world;
        const auto root = c.root == factory ? world.factory : world.user;
        const auto folder = root.getChildFile (c.folder);
        c.setUp (world);
        ASSERT_TRUE (folder.isDirectory()) << c.what << ": the product made it, or the case did";

        corvel::PresetsBrowserComponent page (world.manager(), 2);
        page.getBanksTree().setRoot (root);
        ASSERT_TRUE (scanFinished (page.getBanksTree())) << c.what;
        EXPECT_EQ (shows (page.getBanksTree(), folder), c.shown) << c.what;

        // The save window lists the user's banks by the same rule.
        if (c.root == user)
        {
            corvel::SavePresetComponent save (&world.manager(), 2);
            ASSERT_TRUE (scanFinished (save.getBanksTree())) << c.what;
            EXPECT_EQ (shows (save.getBanksTree(), folder), c.shown) << c.what << " (save window)";
        }
    }
}

TEST (ProductDataFolders, AFolderThatGetsItsFirstPresetShowsOnceTheTreeIsListedAgain)
{
    BrowserWorld world;
    const auto waves = world.factory.getChildFile ("waves");
    corvel::PresetsBrowserComponent page (world.manager(), 2);
    page.getBanksTree().setRoot (world.factory);
    ASSERT_TRUE (scanFinished (page.getBanksTree()));
    ASSERT_FALSE (shows (page.getBanksTree(), waves));

    writePreset (waves.getChildFile ("w.qzpreset"));
    page.getBanksTree().rescan();
    ASSERT_TRUE (scanFinished (page.getBanksTree()));
    EXPECT_TRUE (shows (page.getBanksTree(), waves));

    ASSERT_TRUE (waves.getChildFile ("w.qzpreset").deleteFile());
    page.getBanksTree().rescan();
    ASSERT_TRUE (scanFinished (page.getBanksTree()));
    EXPECT_FALSE (shows (page.getBanksTree(), waves));
}
