/*
 * Checks that the preset lists follow the files on disk when something other than the page changes
 * them: another plug-in instance on the same home, another program, or the file manager. A click
 * on a row whose file is gone or refused shows a notice, drops the row and loads nothing. Choosing
 * a bank in a banks tree lists it and the tree again, keeping the selection and open folders.
 * Renames, saves and deletes update the shown rows and the manager's user list in place. Showing
 * the browser reads preset files off the message thread. Listing runs asynchronously, so the tests
 * wait on listingSettled before reading rows.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetFileOpens.h"
#include "unit/support/PresetBrowserTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/RemoveTree.h"

#include "controls/NoticeWindow.h"
#include "editor/PluginEditor.h"
#include "editor/PluginWindowsHolder.h"
#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/RecentPresetsTableComponent.h"
#include "presets_ui/SavePresetComponent.h"
#include "presets_ui/SavePresetWindow.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using corvel::PresetsBrowserComponent;

namespace
{
// Pumps messages until the tree neither scans nor holds a selection it still has to apply; returns
// false if the wait gives up.
bool listingSettled (corvel::PresetsBanksTreeComponent& tree)
{
    return pumpMessagesUntil ([&] { return ! tree.isScanning() && tree.getPendingSelection() == nullptr; });
}

// Waits for the page's banks tree first and only then for the page's own listing; if the tree
// never settles, && skips the second wait.
bool listingSettled (PresetsBrowserComponent& page)
{
    return listingSettled (page.getBanksTree()) && pumpMessagesUntil ([&] { return ! page.isListing(); });
}

// Names of the table model's rows, comma-joined, for comparing with expected strings such as
// "Cold,Warm".
juce::String rowsOf (corvel::PresetsTable& table)
{
    return fileNames (table.getModel().getRows()).joinIntoString (",");
}

// Looks up the row by full path and returns that row's name-column cell; the tests assert that the
// cell is not null before pressing it.
juce::Component* cellOf (corvel::PresetsTable& table, const juce::File& preset)
{
    return table.getListBox().getCellComponent (corvel::PresetsTableModel::nameColumn,
                                                table.getModel().indexOfPath (preset.getFullPathName()));
}

// Compared whole against the notice's message, so any change to the wording must be made here too.
const juce::String goneText = "This preset is no longer there: it was deleted or moved elsewhere.";

/** A page of this instance's user root, its tree listed and the bank chosen. */
struct BankPage
{
    // The root's listing settles before the bank is chosen, and the bank's listing after, so each
    // test starts from a page showing that bank's rows.
    BankPage (BrowserWorld& world, const juce::File& bank) : page (world.manager(), 2)
    {
        page.setSize (600, 400);
        page.getBanksTree().setRoot (world.user);
        listingSettled (page);
        page.getBanksTree().selectFolder (bank);
        listingSettled (page);
    }

    corvel::FolderTreeView& tree() { return page.getBanksTree().getFileTree(); }
    juce::String rows() { return rowsOf (page.getPresetsTable()); }

    PresetsBrowserComponent page;
};
}

TEST (PresetListsFollow, AClickOnAPresetGoneElsewhereSaysSoDropsItsRowAndLoadsNothing)
{
    BrowserWorld world;
    auto& manager = world.manager();
    // Cold, then x, is loaded, so the recent list shows x, Cold.
    manager.getCurrentPreset().loadPresetFile (world.cold, nullptr);
    manager.getCurrentPreset().loadPresetFile (world.moon, nullptr);

    // Another instance on the same home deletes, and the file manager moves one away.
    auto other = corvel::createPluginInstance<ProductWithEditor>();
    BankPage user (world, world.warm.getParentDirectory());
    corvel::RecentPresetsTableComponent recent (manager);
    recent.setSize (400, 300);
    ASSERT_EQ (user.rows(), "Cold,Warm");
    ASSERT_EQ (rowsOf (recent.getPresetsTable()), "x,Cold");

    ASSERT_TRUE (other->getPresetManager()->getFileOperations().deletePreset (world.cold));
    ASSERT_TRUE (world.warm.moveFileTo (world.user.getChildFile ("Warm moved.qzpreset")));
    // Undo steps are counted now; a click that loaded a preset would add to them.
    const auto stepsBefore = world.undoSteps();

    struct Case { const char* table; corvel::PresetsTable& presets; juce::File gone; const char* rowsLeft; };

    // The cases run in order on the same tables: after Cold's row is dropped the bank shows Warm,
    // and after Warm's, nothing.
    for (auto& c : { Case { "bank", user.page.getPresetsTable(), world.cold, "Warm" },
                     Case { "bank", user.page.getPresetsTable(), world.warm, "" },
                     Case { "recent", recent.getPresetsTable(), world.cold, "x" } })
    {
        auto* cell = cellOf (c.presets, c.gone);
        ASSERT_NE (cell, nullptr) << c.table << " " << c.gone.getFileName();
        c.presets.getModel().mouseDown (pressOn (*cell));

        auto* notice = c.presets.getNotice();
        ASSERT_NE (notice, nullptr) << c.table << " " << c.gone.getFileName();
        EXPECT_EQ (notice->getMessage(), goneText);
        EXPECT_EQ (rowsOf (c.presets), c.rowsLeft) << c.table;
        // Closed before the next case, so each case reads its own notice.
        notice->close();
    }

    EXPECT_EQ (world.undoSteps(), stepsBefore) << "nothing was loaded";
    EXPECT_EQ (manager.getCurrentPreset().getPath(), world.moon.getFullPathName());

    // The bank is listed again from the folder, and stays without them.
    ASSERT_TRUE (listingSettled (user.page));
    EXPECT_TRUE (user.page.getFiles().isEmpty());
    // Refreshed from the page after the listing, the table still shows no row.
    user.page.getPresetsTable().refreshContent();
    EXPECT_EQ (user.rows(), "");

    // A preset brought back (from the Trash) shows again once listed.
    writePreset (world.cold);
    // refillList lists the chosen bank from its folder again.
    user.page.refillList();
    ASSERT_TRUE (listingSettled (user.page));
    EXPECT_EQ (user.rows(), "Cold");
}

// Listed, then made a file the load refuses (by another program, after the list read it): a
// click says why, as it says a preset is gone, and loads nothing.
TEST (PresetListsFollow, AClickOnAListedPresetTheLoadRefusesSaysWhyAndLoadsNothing)
{
    BrowserWorld world;
    auto& manager = world.manager();
    manager.getCurrentPreset().loadPresetFile (world.moon, nullptr);
    BankPage user (world, world.warm.getParentDirectory());
    ASSERT_EQ (user.rows(), "Cold,Warm");
    const auto stepsBefore = world.undoSteps();
    auto& table = user.page.getPresetsTable();

    struct Case { juce::File file; const char* bytes; const char* reason; };

    for (auto& c : { Case { world.warm, "<Shardex/>", "It holds nothing this plug-in reads." },
                     Case { world.cold, "<Shardex><PARAMS", "It is not a well-formed preset." } })
    {
        // Rewritten after the listing, so the list still holds the row while the load now refuses
        // the file; the notice gives the load's reason.
        ASSERT_TRUE (c.file.replaceWithText (c.bytes));
        auto* cell = cellOf (table, c.file);
        ASSERT_NE (cell, nullptr) << c.reason;
        table.getModel().mouseDown (pressOn (*cell));

        auto* notice = table.getNotice();
        ASSERT_NE (notice, nullptr) << c.reason;
        EXPECT_EQ (notice->getMessage(), c.reason);
        notice->close();
    }

    EXPECT_EQ (world.undoSteps(), stepsBefore) << "nothing was loaded";
    EXPECT_EQ (manager.getCurrentPreset().getPath(), world.moon.getFullPathName());
}

TEST (PresetListsFollow, ChoosingTheShownBankAgainListsItAndTheTreeAgain)
{
    BrowserWorld world;
    const auto bank = world.warm.getParentDirectory();
    BankPage user (world, bank);
    ASSERT_EQ (user.rows(), "Cold,Warm");

    // Made by another program meanwhile.
    writePreset (bank.getChildFile ("New.qzpreset"));
    ASSERT_TRUE (world.user.getChildFile ("Later").createDirectory());
    ASSERT_TRUE (world.cold.deleteFile());

    // The tree selects on the press and tells of the click after it: the bank is chosen already.
    auto* item = user.tree().findItemFor (bank);
    ASSERT_NE (item, nullptr);
    ASSERT_TRUE (item->isSelected());
    item->setSelected (true, true);
    item->itemClicked (pressOn (user.page));
    ASSERT_TRUE (listingSettled (user.page));

    // Cold, deleted meanwhile, is gone and New shows; the tree now holds Later, made after the
    // first listing.
    EXPECT_EQ (user.rows(), "New,Warm");
    EXPECT_NE (user.tree().findItemFor (world.user.getChildFile ("Later")), nullptr);

    // A first click on another bank lists it once, as its selection did.
    auto* other = user.tree().findItemFor (world.moon.getParentDirectory());
    other->setSelected (true, true);
    other->itemClicked (pressOn (user.page));
    ASSERT_TRUE (listingSettled (user.page));
    // MoonBank holds one preset, named x.
    EXPECT_EQ (user.rows(), "x");
}

TEST (PresetListsFollow, ChoosingAnyBankBringsBothTreesUpToDateAndKeepsTheirSelectionAndOpenFolders)
{
    BrowserWorld world;
    // Other/Deep and Pads/Soft give two nested folders: Other is closed below, and Pads must stay
    // open.
    const auto other = writePreset (world.user.getChildFile ("Other/Deep/d.qzpreset")).getParentDirectory().getParentDirectory();
    const auto soft = writePreset (world.user.getChildFile ("Pads/Soft/s.qzpreset")).getParentDirectory();
    const auto bank = world.warm.getParentDirectory();
    OpenEditor editor (*world.processor);
    auto& holder = editor->getWindowsHolder();
    auto* browser = holder.getPresetsBrowser();
    ASSERT_NE (browser, nullptr);
    // Both windows are shown and settled before any change, so the later clicks are compared with
    // trees already listed.
    holder.showBrowserWindow (holder.getPresetsBrowserWindow());
    ASSERT_TRUE (rootsWalked (*browser));
    auto& page = *browser->getPresetPages()[browser->getTabIndex (corvel::PresetsBrowserTabbedComponent::userTab)];
    holder.showSaveWindow (holder.getSavePresetWindow());
    auto& saveTree = holder.getSavePresetWindow().getDialog().getBanksTree();
    ASSERT_TRUE (listingSettled (page));
    ASSERT_TRUE (listingSettled (saveTree));

    // Each tree shows another bank than the one chosen next, and the user closed one folder.
    for (auto* tree : { &page.getBanksTree(), &saveTree })
    {
        ASSERT_TRUE (tree->selectFolder (world.fullMoon.getParentDirectory()));
        ASSERT_TRUE (listingSettled (*tree));
        // Closing Other in each tree is user state that the relisting must keep.
        tree->getFileTree().findItemFor (other)->setOpen (false);
    }

    // Another program makes a bank and removes one while both windows are open.
    const auto later = world.user.getChildFile ("Later");
    ASSERT_TRUE (later.createDirectory());
    removeTree (world.moon.getParentDirectory());

    for (auto* tree : { &page.getBanksTree(), &saveTree })
    {
        const auto which = tree == &saveTree ? "save window" : "browser";
        auto& view = tree->getFileTree();
        auto* item = view.findItemFor (bank);
        ASSERT_NE (item, nullptr) << which;
        item->setSelected (true, true);
        // Selecting and clicking Bank, a bank other than the one shown, brings the tree up to date
        // with Later and without MoonBank.
        item->itemClicked (pressOn (page));
        ASSERT_TRUE (listingSettled (*tree)) << which;

        EXPECT_NE (view.findItemFor (later), nullptr) << which << ": the bank made elsewhere shows";
        EXPECT_EQ (view.findItemFor (world.moon.getParentDirectory()), nullptr) << which << ": the bank removed leaves";
        EXPECT_EQ (view.getSelectedFile(), bank) << which;
        ASSERT_NE (view.findItemFor (other), nullptr) << which;
        EXPECT_FALSE (view.findItemFor (other)->isOpen()) << which << ": the closed folder stays closed";
        ASSERT_NE (view.findItemFor (soft), nullptr) << which << ": the open folders stay open";
        EXPECT_TRUE (view.findItemFor (soft.getParentDirectory())->isOpen()) << which;
    }

    ASSERT_TRUE (listingSettled (page));
    // The browser page, clicked first, shows Bank's rows.
    EXPECT_EQ (rowsOf (page.getPresetsTable()), "Cold,Warm");
}

TEST (PresetListsFollow, ABankThatVanishedShowsNoPresetsAndLeavesTheTree)
{
    BrowserWorld world;
    BankPage user (world, world.warm.getParentDirectory());
    ASSERT_EQ (user.rows(), "Cold,Warm");

    const auto vanished = world.fullMoon.getParentDirectory();
    // The bank is removed from disk after the tree listed it, so its item is still there to
    // select.
    removeTree (vanished);
    auto* item = user.tree().findItemFor (vanished);
    ASSERT_NE (item, nullptr);
    item->setSelected (true, true);

    // Its listing, on the page's thread, finds nothing: no preset of the previous bank stays.
    ASSERT_TRUE (listingSettled (user.page));
    EXPECT_EQ (user.tree().findItemFor (vanished), nullptr);
    EXPECT_EQ (user.rows(), "");
    // The page still names the vanished folder as its bank, with no rows.
    EXPECT_EQ (user.page.getBankFolder(), vanished.getFullPathName());
}

TEST (PresetListsFollow, TheBrowserAndTheSaveWindowFollowTheFoldersWhenShown)
{
    BrowserWorld world;
    OpenEditor editor (*world.processor);
    auto& holder = editor->getWindowsHolder();
    auto* browser = holder.getPresetsBrowser();
    ASSERT_NE (browser, nullptr);
    holder.showBrowserWindow (holder.getPresetsBrowserWindow());
    ASSERT_TRUE (rootsWalked (*browser));
    auto& page = *browser->getPresetPages()[browser->getTabIndex (corvel::PresetsBrowserTabbedComponent::userTab)];
    ASSERT_TRUE (listingSettled (page));
    ASSERT_TRUE (page.getBanksTree().selectFolder (world.warm.getParentDirectory()));
    ASSERT_TRUE (listingSettled (page));
    ASSERT_EQ (rowsOf (page.getPresetsTable()), "Cold,Warm");

    holder.showSaveWindow (holder.getSavePresetWindow());
    auto& saveTree = holder.getSavePresetWindow().getDialog().getBanksTree();
    ASSERT_TRUE (listingSettled (saveTree));
    // Both windows are hidden, so changes made now must be picked up when each is shown again.
    holder.getSavePresetWindow().showWindow (false);
    holder.getPresetsBrowserWindow().showWindow (false);

    // While both are hidden, another instance deletes and another program adds.
    auto other = corvel::createPluginInstance<ProductWithEditor>();
    ASSERT_TRUE (other->getPresetManager()->getFileOperations().deletePreset (world.warm));
    writePreset (world.user.getChildFile ("Bank/Fresh.qzpreset"));
    const auto newBank = world.user.getChildFile ("Newer");
    writePreset (newBank.getChildFile ("n.qzpreset"));

    holder.showBrowserWindow (holder.getPresetsBrowserWindow());
    ASSERT_TRUE (listingSettled (page));
    // Warm, deleted by the other instance, is gone, and Fresh, written into Bank, shows.
    EXPECT_EQ (rowsOf (page.getPresetsTable()), "Cold,Fresh");
    EXPECT_NE (page.getBanksTree().getFileTree().findItemFor (newBank), nullptr);

    holder.showSaveWindow (holder.getSavePresetWindow());
    ASSERT_TRUE (listingSettled (saveTree));
    EXPECT_NE (saveTree.getFileTree().findItemFor (newBank), nullptr);
}

namespace
{
/** The manager's user list as paths below the user root. */
juce::String userListOf (BrowserWorld& world)
{
    juce::StringArray paths;

    for (auto& path : world.manager().getLists().getUserList())
        paths.add (juce::File (path).withFileExtension ({}).getRelativePathFrom (world.user));

    return paths.joinIntoString (",");
}
}

TEST (PresetListsFollow, ARenameASaveAndADeleteChangeTheManagersListForTheirFileOnlyAndKeepItsOrder)
{
    BrowserWorld world;
    auto& manager = world.manager();
    RecordingPresetListener heard;
    heard.listenTo (manager);
    // The four presets of the shared world, in the list's order.
    ASSERT_EQ (userListOf (world), "Bank/Cold,Bank/Warm,MoonBank/x,Other/Full Moon");

    // Another program adds a preset behind the manager's back: none of the steps lists the root.
    writePreset (world.user.getChildFile ("Bank/Amber.qzpreset"));

    struct Step { const char* what; std::function<bool()> run; const char* listed; };

    // The steps run in order, each expected list building on the one before; Amber, written
    // outside, stays out of every one.
    const Step steps[] = {
        { "rename to a name that sorts first", [&] { return manager.getFileOperations().renamePreset (world.warm, "Apple"); },
          "Bank/Apple,Bank/Cold,MoonBank/x,Other/Full Moon" },
        { "save in the root, sorted among the banks",
          [&] { return manager.getFileOperations().savePreset (manager.getRoots().getUserPresetFile ({}, "Lone")); },
          "Bank/Apple,Bank/Cold,Lone,MoonBank/x,Other/Full Moon" },
        { "save in a bank", [&] { return manager.getFileOperations().savePreset (manager.getRoots().getUserPresetFile ("Other", "Zed")); },
          "Bank/Apple,Bank/Cold,Lone,MoonBank/x,Other/Full Moon,Other/Zed" },
        { "save over a listed preset", [&] { return manager.getFileOperations().savePreset (manager.getRoots().getUserPresetFile ("Other", "Zed")); },
          "Bank/Apple,Bank/Cold,Lone,MoonBank/x,Other/Full Moon,Other/Zed" },
        { "rename to a number", [&] { return manager.getFileOperations().renamePreset (world.user.getChildFile ("Other/Zed.qzpreset"), "10"); },
          "Bank/Apple,Bank/Cold,Lone,MoonBank/x,Other/10,Other/Full Moon" },
        { "save a smaller number", [&] { return manager.getFileOperations().savePreset (manager.getRoots().getUserPresetFile ("Other", "9")); },
          "Bank/Apple,Bank/Cold,Lone,MoonBank/x,Other/9,Other/10,Other/Full Moon" },
        { "delete", [&] { return manager.getFileOperations().deletePreset (world.cold); },
          "Bank/Apple,Lone,MoonBank/x,Other/9,Other/10,Other/Full Moon" },
    };

    for (auto& step : steps)
    {
        heard.calls.clear();
        ASSERT_TRUE (step.run()) << step.what;
        EXPECT_EQ (userListOf (world), step.listed) << step.what;

        // Told as before, so that the menus and the host's programs follow.
        if (! juce::String (step.what).startsWith ("delete"))
        {
            EXPECT_TRUE (heard.calls.contains ("L:userList")) << step.what;
        }
    }

    // The browser shows: the list follows the folder, the stranger at its place.
    corvel::PresetsBrowserTabbedComponent browser (manager, 2, 15);
    // followFolders lists the user root from disk, which brings in Amber at its sorted place.
    browser.followFolders();
    EXPECT_EQ (userListOf (world), "Bank/Amber,Bank/Apple,Lone,MoonBank/x,Other/9,Other/10,Other/Full Moon");
    heard.stopListening();
}

TEST (PresetListsFollow, TheShownBankFollowsARenameASaveAndADeleteAtOnceWithoutListingTheBank)
{
    BrowserWorld world;
    auto& manager = world.manager();
    BankPage user (world, world.warm.getParentDirectory());
    ASSERT_EQ (user.rows(), "Cold,Warm");
    // Written outside: the steps below do not list the bank, so Amber stays out of the rows until
    // refillList.
    writePreset (world.user.getChildFile ("Bank/Amber.qzpreset"));

    struct Step { const char* what; std::function<bool()> run; const char* rows; };

    const Step steps[] = {
        { "rename", [&] { return manager.getFileOperations().renamePreset (world.warm, "Blue"); }, "Blue,Cold" },
        { "save in the bank", [&] { return manager.getFileOperations().savePreset (manager.getRoots().getUserPresetFile ("Bank", "Able")); }, "Able,Blue,Cold" },
        { "save in another bank", [&] { return manager.getFileOperations().savePreset (manager.getRoots().getUserPresetFile ("Other", "Elsewhere")); },
          "Able,Blue,Cold" },
        { "delete", [&] { return manager.getFileOperations().deletePreset (world.cold); }, "Able,Blue" },
        { "delete elsewhere", [&] { return manager.getFileOperations().deletePreset (world.moon); }, "Able,Blue" },
    };

    for (auto& step : steps)
    {
        ASSERT_TRUE (step.run()) << step.what;
        // Each step updates the page at once: no listing runs, and the page's files already match
        // the table.
        EXPECT_FALSE (user.page.isListing()) << step.what << ": nothing to list";
        EXPECT_EQ (fileNames (user.page.getFiles()).joinIntoString (","), step.rows) << step.what;
        EXPECT_EQ (user.rows(), step.rows) << step.what;
    }

    // Chosen again, the bank is listed from its folder.
    user.page.refillList();
    ASSERT_TRUE (listingSettled (user.page));
    EXPECT_EQ (user.rows(), "Able,Amber,Blue");
}

TEST (PresetListsFollow, OpeningTheBrowserOpensNoPresetFileOnTheMessageThread)
{
    BrowserWorld world;
    const auto bank = world.warm.getParentDirectory();
    OpenEditor editor (*world.processor);
    auto& holder = editor->getWindowsHolder();
    auto* browser = holder.getPresetsBrowser();
    ASSERT_NE (browser, nullptr);
    holder.showBrowserWindow (holder.getPresetsBrowserWindow());
    ASSERT_TRUE (rootsWalked (*browser));
    auto& page = *browser->getPresetPages()[browser->getTabIndex (corvel::PresetsBrowserTabbedComponent::userTab)];
    ASSERT_TRUE (listingSettled (page));
    ASSERT_TRUE (page.getBanksTree().selectFolder (bank));
    ASSERT_TRUE (listingSettled (page));
    ASSERT_EQ (rowsOf (page.getPresetsTable()), "Cold,Warm");
    // Hidden, so the changes below must be found when it is shown again.
    holder.getPresetsBrowserWindow().showWindow (false);

    // While it is hidden, another program adds presets to the shown bank and to another one,
    // and a file that is no preset.
    for (int i = 1; i <= 40; ++i)
        writePreset (bank.getChildFile ("New " + juce::String (i) + ".qzpreset"));

    writePreset (world.user.getChildFile ("Elsewhere/E.qzpreset"));
    // Written with content the load refuses, so it must be left out of the page and out of the
    // manager's list.
    bank.getChildFile ("Broken.qzpreset").replaceWithText ("<Shardex><PARAMS");

    // Starts recording file opens before the window is shown, so every preset read from here on is
    // counted.
    PresetFileOpens opens;
    holder.showBrowserWindow (holder.getPresetsBrowserWindow());
    EXPECT_TRUE (opens.onMessageThread().isEmpty()) << "opened while the window opened: " << opens.onMessageThread().joinIntoString (",");

    // The manager's list follows the folder too, what is no preset read and left out.
    const auto broken = bank.getChildFile ("Broken.qzpreset").getFullPathName();
    ASSERT_TRUE (listingSettled (page));
    // The manager's list is brought up to date later, so the test pumps until it holds the preset
    // in Elsewhere and not the broken file.
    EXPECT_TRUE (pumpMessagesUntil ([&]
    {
        const auto listed = world.manager().getLists().getUserList();
        return listed.contains (world.user.getChildFile ("Elsewhere/E.qzpreset").getFullPathName()) && ! listed.contains (broken);
    }));
    EXPECT_TRUE (opens.onMessageThread().isEmpty()) << opens.onMessageThread().joinIntoString (",");
    // The new presets were still read, only not on the message thread.
    EXPECT_TRUE (opens.elsewhere().contains ("New 40.qzpreset"));
    EXPECT_TRUE (opens.elsewhere().contains ("E.qzpreset"));

    // Cold and Warm plus the 40 new presets make 42; the broken file is not among them.
    EXPECT_EQ (page.getFiles().size(), 42);
    EXPECT_FALSE (page.getFiles().contains (broken));
    EXPECT_TRUE (world.manager().getLists().getUserList().contains (bank.getChildFile ("New 7.qzpreset").getFullPathName()));
}
