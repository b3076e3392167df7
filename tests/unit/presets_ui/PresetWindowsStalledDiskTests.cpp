// The preset windows on a disk that stops answering (a share gone away): the editor opens, and
// the browser and its pages answer at once, while the walks and reads that wait for the disk
// hold only their own threads; once the disk answers, the tabs and lists come. Held with the
// test program's own opendir and open.

#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetBrowserTestSupport.h"
#include "unit/support/PresetFileOpens.h"

#include "core/SharedReadThread.h"
#include "editor/PluginEditor.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/SavePresetComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace shardex::test;
using Browser = corvel::PresetsBrowserTabbedComponent;

namespace
{
/** Lets what the recording holds go after a while in any case, so that a test whose message
    thread waits for the disk ends too (and fails on the time it took). */
class LetGoLater
{
public:
    static constexpr int afterMs = 10000;

    explicit LetGoLater (PresetFileOpens& opens)
        : thread ([this, &opens]
                  {
                      for (int waited = 0; waited < afterMs && ! done; waited += 10)
                          std::this_thread::sleep_for (std::chrono::milliseconds (10));

                      opens.release();
                  })
    {
    }

    ~LetGoLater()
    {
        done = true;
        thread.join();
    }

private:
    std::atomic<bool> done { false };
    std::thread thread;
};

double msSince (double started)
{
    return juce::Time::getMillisecondCounterHiRes() - started;
}

juce::String tabNamesOf (Browser& browser)
{
    return browser.getTabbedButtonBar().getTabNames().joinIntoString (",");
}

juce::String rowsShownBy (corvel::PresetsTable& table)
{
    return fileNames (table.getModel().getRows()).joinIntoString (",");
}

bool pageAndTreeSettled (corvel::PresetsBrowserComponent& page)
{
    auto& tree = page.getBanksTree();
    return pumpMessagesUntil ([&] { return ! tree.isScanning() && tree.getPendingSelection() == nullptr && ! page.isListing(); });
}
}

// No walk into a root of the instance returns after the instance was made (its walks only: the
// wave-crusher's menu lists the wavetables, which lie in the factory root, as the editor
// opens): the walks of the roots (and the trees of the save windows) wait on their threads;
// the editor opens, and the browser shows its recent tab and answers. Once the disk answers, each root holding presets gets its tab,
// and the browser shows the tab of the preset in use, its bank and row, as a browser made then
// would.
TEST (PresetWindowsOnAStalledDisk, TheEditorOpensAndTheBrowserAnswersWhileNoRootDoesThenItsTabsCome)
{
    BrowserWorld world;
    world.manager().getCurrentPreset().loadPresetFile (world.cold, nullptr);
    ASSERT_EQ (world.manager().getCurrentPreset().getPath(), world.cold.getFullPathName());

    PresetFileOpens opens;
    opens.holdWalksInto (world.user.getFileName());
    ASSERT_EQ (world.factory.getFileName(), world.user.getFileName()) << "both roots held";
    LetGoLater letGo (opens);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    OpenEditor editor (*world.processor);
    EXPECT_LT (msSince (started), LetGoLater::afterMs / 2) << "the opening waited for the disk";
    ASSERT_TRUE (opens.waitUntilAnOpenIsHeld (5000)) << "no root was walked";

    auto& browser = *editor->getWindowsHolder().getPresetsBrowser();
    auto& recent = browser.getRecentPage();
    browser.setSize (800, 400);
    EXPECT_EQ (tabNamesOf (browser), "recent");
    EXPECT_TRUE (browser.isWalkingRoots());

    // The recent tab lists and shows what it holds, and the search filters it.
    EXPECT_EQ (rowsShownBy (recent.getPresetsTable()), "Cold");
    EXPECT_EQ (shownIn (recent.getInfoPanel()), "Cold | Bank | - | ");
    browser.getSearchField().setText ("zz", true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rowsShownBy (recent.getPresetsTable()).isEmpty(); }));
    browser.getSearchField().setText ({}, true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rowsShownBy (recent.getPresetsTable()) == "Cold"; }));
    EXPECT_TRUE (browser.isWalkingRoots()) << "the disk answered meanwhile: the test shows nothing";
    EXPECT_LT (msSince (started), LetGoLater::afterMs / 2);

    opens.release();
    ASSERT_TRUE (rootsWalked (browser));
    EXPECT_EQ (tabNamesOf (browser), "factory,user,recent");
    EXPECT_EQ (browser.getCurrentTabIndex(), browser.getTabIndex (Browser::userTab));

    auto& user = *browser.getPresetPages()[browser.getTabIndex (Browser::userTab)];
    ASSERT_TRUE (pageAndTreeSettled (user));
    EXPECT_EQ (user.getBanksTree().getFileTree().getSelectedFile(), world.cold.getParentDirectory());
    EXPECT_EQ (rowsShownBy (user.getPresetsTable()), "Cold,Warm");
    EXPECT_EQ (user.getPresetsTable().getSelectedPath(), world.cold.getFullPathName());
}

// The bank of the preset in use stopped answering, walks and looks alike: the editor opens at
// once, the header names the preset and builds its menu from the lists, and the tooltip's
// description waits on its own thread until the disk answers.
TEST (PresetWindowsOnAStalledDisk, TheEditorOpensWhileTheBankOfThePresetInUseDoesNotAnswer)
{
    BrowserWorld world;
    world.manager().getCurrentPreset().loadPresetFile (world.cold, nullptr);
    ASSERT_EQ (world.manager().getCurrentPreset().getPath(), world.cold.getFullPathName());

    PresetFileOpens opens;
    opens.holdEverythingInto (world.cold.getParentDirectory().getFileName());
    LetGoLater letGo (opens);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    OpenEditor editor (*world.processor);
    auto& header = editor->getHeader();
    EXPECT_LT (msSince (started), LetGoLater::afterMs / 2) << "the opening waited for the disk";
    EXPECT_EQ (header.getShownPresetName(), "Cold");
    EXPECT_TRUE (header.getPresetMenu().files.contains (world.cold));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return header.isReadingPresetDescription(); }));
    pumpMessages (20);
    EXPECT_TRUE (header.isReadingPresetDescription()) << "the disk answered meanwhile: the test shows nothing";
    EXPECT_LT (msSince (started), LetGoLater::afterMs / 2) << "the interface waited for the disk";

    opens.release();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! header.isReadingPresetDescription(); }));
    EXPECT_LT (msSince (started), LetGoLater::afterMs / 2);
}

// A bank on a disk that stopped answering (walks and looks alike): listing it again, showing a
// preset, a save into it and choosing it again return at once, and the rows it showed stay; once the disk answers, its presets come,
// the preset in use selected. A preset whose read blocks: the panel shows its name and bank at
// once, its author once read.
TEST (PresetWindowsOnAStalledDisk, APageAnswersWhileItsBankOrAPresetDoesNotAndListsThemOnceTheyDo)
{
    BrowserWorld world;
    auto& manager = world.manager();
    const auto bank = world.user.getChildFile ("Stalled");
    const auto a = writeDescribedPreset (bank.getChildFile ("A.qzpreset"), "Bea", "Bright");
    writePreset (bank.getChildFile ("B.qzpreset"));

    corvel::PresetsBrowserComponent page (manager, 2);
    page.setSize (600, 400);
    page.getBanksTree().setRoot (world.user);
    ASSERT_TRUE (pageAndTreeSettled (page));
    ASSERT_TRUE (page.getBanksTree().selectFolder (bank));
    ASSERT_TRUE (pageAndTreeSettled (page));
    ASSERT_EQ (rowsShownBy (page.getPresetsTable()), "A,B");
    manager.getCurrentPreset().loadPresetFile (a, nullptr);
    ASSERT_EQ (manager.getCurrentPreset().getPath(), a.getFullPathName());
    const auto saved = writePreset (bank.getChildFile ("D.qzpreset"));

    {
        writePreset (bank.getChildFile ("C.qzpreset"));
        PresetFileOpens opens;
        opens.holdEverythingInto (bank.getFileName());
        LetGoLater letGo (opens);
        const auto started = juce::Time::getMillisecondCounterHiRes();

        page.refillList();
        ASSERT_TRUE (opens.waitUntilAnOpenIsHeld (5000)) << "the bank was not listed";
        page.revealPreset (a);
        // As a save tells it (a save itself writes into the folder, as the user asked).
        manager.getFileOperations().presetSaved.send (saved, {});
        page.getBanksTree().getFileTree().findItemFor (bank)->itemClicked (pressOn (page));
        pumpMessages (50);

        EXPECT_LT (msSince (started), LetGoLater::afterMs / 2) << "the page waited for the disk";
        EXPECT_TRUE (page.isListing()) << "the disk answered meanwhile: the test shows nothing";
        EXPECT_EQ (rowsShownBy (page.getPresetsTable()), "A,B") << "what it showed";

        opens.release();
        ASSERT_TRUE (pageAndTreeSettled (page));
        EXPECT_EQ (rowsShownBy (page.getPresetsTable()), "A,B,C,D");
        EXPECT_EQ (page.getPresetsTable().getSelectedPath(), a.getFullPathName());
    }

    // Changed since it was read: read again.
    writeDescribedPreset (world.warm, "Ann", "Slow and warm, again");
    PresetFileOpens opens;
    opens.holdOpensOf (world.warm.getFileName());
    LetGoLater letGo (opens);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    page.showPresetInfo (world.warm.getFullPathName());
    ASSERT_TRUE (opens.waitUntilAnOpenIsHeld (5000)) << "the preset was not read";
    auto& info = page.getInfoPanel();
    EXPECT_EQ (info.getNameField().getText() + " | " + info.getBankField().getText() + " | " + info.getAuthorField().getText(),
               "Warm | Bank | -");
    EXPECT_TRUE (info.isReading());
    EXPECT_LT (msSince (started), LetGoLater::afterMs / 2);

    opens.release();
    EXPECT_EQ (shownIn (info), "Warm | Bank | Ann | Slow and warm, again");
}

// The save window's banks tree asks on its thread whether a data folder of the product holds a
// preset: the window, then the instance, close while that walk is held, and once it returns it
// touches nothing of them (the sanitizer stages run this too).
TEST (PresetWindowsOnAStalledDisk, TheSaveWindowAndItsInstanceGoWhileTheWalkOfADataFolderBlocks)
{
    BrowserWorld world;
    const auto data = world.user.getChildFile ("Data");
    ASSERT_TRUE (data.createDirectory());
    ASSERT_TRUE (data.getChildFile ("table.wav").replaceWithText ("RIFF"));
    world.manager().getRoots().getProductDataFolders().add (data);

    // Only the window's walk is held: the instance's own reads, which walk the user root too,
    // are done first. One held at the close would be given up, and what it holds then lives
    // until the program ends, where JUCE counts it as a leak.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    {
                                        return ! world.manager().getLists().isChecking()
                                               && countThreadsNamed (corvel::SharedReadThread::threadName) == 0;
                                    }));

    PresetFileOpens opens;
    opens.holdEverythingInto (data.getFileName());
    LetGoLater letGo (opens);
    auto save = std::make_unique<corvel::SavePresetComponent> (&world.manager(), 2);
    ASSERT_TRUE (opens.waitUntilAnOpenIsHeld (5000)) << "the tree never walked the data folder";

    const auto started = juce::Time::getMillisecondCounterHiRes();
    save.reset();
    world.processor.reset();
    EXPECT_LT (msSince (started), LetGoLater::afterMs / 2) << "the window or the instance waited for the walk";

    // The instance's reads let go at its close end too, before the program may.
    opens.release();
    EXPECT_TRUE (pumpMessagesUntil ([]
                                    {
                                        return countThreadsNamed (corvel::PresetsBanksTreeComponent::scanThreadName) == 0
                                               && countThreadsNamed (corvel::SharedReadThread::threadName) == 0;
                                    }));
}
