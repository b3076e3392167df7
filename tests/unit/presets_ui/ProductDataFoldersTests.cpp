#include "unit/support/PresetBrowserTestSupport.h"
#include "unit/support/PresetFileOpens.h"

#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/SavePresetComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

// Whether a data folder holds a preset is walked on the tree's thread, outside the page's lease
// of the checker: a page closed while that walk blocks (a share that stopped answering) goes at
// once, and the walk, once it returns, reaches nothing of the page.
TEST (ProductDataFolders, APageGoesAtOnceWhileTheWalkOfADataFolderBlocks)
{
    BrowserWorld world;
    const auto waves = world.factory.getChildFile ("waves");
    ASSERT_TRUE (waves.isDirectory());

    PresetFileOpens opens;
    opens.holdWalksInto (waves.getFileName());
    auto page = std::make_unique<corvel::PresetsBrowserComponent> (world.manager(), 2);
    page->getBanksTree().setRoot (world.factory);
    ASSERT_TRUE (opens.waitUntilAnOpenIsHeld (5000)) << "the tree never walked the data folder";

    // Lets the walk go after a while in any case, so that a page that waits for it ends too.
    constexpr int letGoAfterMs = 5000;
    std::atomic<bool> closed { false };
    std::thread letGo ([&]
    {
        for (int waited = 0; waited < letGoAfterMs && ! closed; waited += 10)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        opens.release();
    });

    const auto started = juce::Time::getMillisecondCounterHiRes();
    page.reset();
    const auto closing = juce::Time::getMillisecondCounterHiRes() - started;
    closed = true;
    letGo.join();

    EXPECT_LT (closing, letGoAfterMs / 2) << "the page waited for the walk";
    EXPECT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed (corvel::PresetsBanksTreeComponent::scanThreadName) == 0; }));
}
