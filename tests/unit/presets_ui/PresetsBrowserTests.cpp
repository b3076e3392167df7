/*
 * Drives the preset browser's pages and the tabbed browser against real preset folders on disk,
 * and checks what they list, select and show. The banks tree scans folders and the page lists a
 * bank off the message thread, with results delivered as messages. So every check first pumps
 * messages until the tree has stopped scanning, its pending selection has landed or been given up,
 * and the page has stopped listing. UserPage builds a page on the user root and waits for its tree
 * before any bank is selected. The tests cover listing order and filtering, following the
 * manager's file operations, renames and hover, symbolic links, tabs per root, search, revealing a
 * loaded preset, and the browser's threads ending when it is destroyed.
 */
#include "unit/support/PresetBrowserTestSupport.h"

#include "core/platform/SafeFiles.h"
#include "lookandfeel/ControlStyle.h"
#include "presets_ui/FolderTreeItem.h"
#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shardex::test;
using corvel::PresetsBanksTreeComponent;
using corvel::PresetsBrowserComponent;
using Browser = corvel::PresetsBrowserTabbedComponent;

namespace
{
/** Lets the tree list its folders and its pending selection land or give up. */
bool settled (PresetsBanksTreeComponent& tree)
{
    // A selection asked for before the tree has listed its folder stays pending, so both
    // conditions must clear. The result is false if pumpMessagesUntil gives up first.
    return pumpMessagesUntil ([&] { return ! tree.isScanning() && tree.getPendingSelection() == nullptr; });
}

/** The tree settled, and the page's listing of its bank shown. */
bool settled (PresetsBrowserComponent& page)
{
    // The tree is settled first, then the listing, so a listing started by a selection that has
    // just landed is waited for too.
    return settled (page.getBanksTree()) && pumpMessagesUntil ([&] { return ! page.isListing(); });
}

/** The page's list as paths from its bank, without the extension. */
juce::StringArray listed (PresetsBrowserComponent& page)
{
    // For example, Order/c/e.qzpreset in bank Order gives c/e, so a sub-bank's presets keep their
    // sub-folder.
    juce::StringArray paths;

    for (auto& path : page.getFiles())
        paths.add (juce::File (path).withFileExtension ({}).getRelativePathFrom (juce::File (page.getBankFolder())));

    return paths;
}

/** The rows the page's table shows, as its list gives them. */
juce::StringArray shownRows (PresetsBrowserComponent& page)
{
    // Gives file names only, so a sub-bank preset listed as c/e shows here as e.
    return fileNames (page.getPresetsTable().getModel().getRows());
}

juce::String selectedIn (corvel::PresetsTable& table)
{
    return juce::File (table.getSelectedPath()).getFileNameWithoutExtension();
}

corvel::PresetsBrowserComponent& pageOf (Browser& browser, Browser::TabFlags kind)
{
    return *browser.getPresetPages()[browser.getTabIndex (kind)];
}

/** A page of the user root with its tree listed. */
struct UserPage
{
    explicit UserPage (BrowserWorld& world) : page (world.manager(), 2)
    {
        // The constructor waits for the tree's folder scan, so tests can select banks at once.
        page.setSize (600, 400);
        page.getBanksTree().setRoot (world.user);
        settled (page.getBanksTree());
    }

    bool select (const juce::File& bank)
    {
        // Returns false as soon as the tree refuses the folder, without waiting; otherwise it
        // waits until the tree and the page's listing have settled.
        return page.getBanksTree().selectFolder (bank) && settled (page);
    }

    PresetsBrowserComponent page;
};
}

TEST (BrowserPage, ListsTheValidPresetsBelowTheBankInNaturalOrderOfFullPathsWhenTheSelectionLands)
{
    BrowserWorld world;
    const auto bank = world.user.getChildFile ("Order");

    // Natural order puts 2 before 10. A name starting with a dot, or inside a folder starting with
    // one, is hidden and must not be listed.
    for (auto* name : { "b", "d", "2", "10", "c/e", ".hidden", ".folder/z" })
        writePreset (bank.getChildFile (juce::String (name) + ".qzpreset"));

    // Non-presets placed beside them: a preset body with another extension, a file with the preset
    // extension but an <Other> root element, and a FIFO with the extension, which is not a regular
    // file. None of them may appear in the list.
    writePreset (bank.getChildFile ("other.txt"));
    bank.getChildFile ("foreign.qzpreset").replaceWithText ("<Other><PARAMS dry=\"-10\"/></Other>");
    ASSERT_EQ (::mkfifo (bank.getChildFile ("fifo.qzpreset").getFullPathName().toRawUTF8(), 0600), 0);

    UserPage user (world);
    auto& page = user.page;
    auto& tree = page.getBanksTree();
    EXPECT_TRUE (page.getFiles().isEmpty()) << "no bank chosen yet";

    // Only the root or a bank inside it may be asked for.
    EXPECT_FALSE (tree.selectFolder (world.factory.getChildFile ("F")));
    ASSERT_TRUE (user.select (bank));

    EXPECT_EQ (tree.getFileTree().getSelectedFile(), bank);
    EXPECT_EQ (page.getBankFolder(), bank.getFullPathName());
    // Sorted by full path, so c/e falls between b and d. The hidden entries, the wrong extension,
    // the foreign root and the FIFO are all absent.
    EXPECT_EQ (listed (page).joinIntoString (","), "2,10,b,c/e,d") << "a sub-bank's presets at its place";
    EXPECT_EQ (shownRows (page).joinIntoString (","), "2,10,b,e,d");

    // The root's own item lists every preset of the root.
    tree.getFileTree().getRootItem()->setSelected (true, true);
    ASSERT_TRUE (settled (page));
    EXPECT_EQ (listed (page).joinIntoString (","), "Bank/Cold,Bank/Warm,MoonBank/x,Order/2,Order/10,Order/b,Order/c/e,Order/d,Other/Full Moon");
}

TEST (BrowserPage, FollowsTheManagersLoadsSavesRenamesDeletesAndNewBanks)
{
    BrowserWorld world;
    auto& manager = world.manager();
    UserPage user (world);
    auto& page = user.page;
    // A load before any bank is selected already sets the page's current file and fills the info
    // panel from the preset's metadata.
    manager.getCurrentPreset().loadPresetFile (world.warm, nullptr);
    EXPECT_EQ (page.getCurrentFile(), world.warm.getFullPathName());
    EXPECT_EQ (shownIn (page.getInfoPanel()), "Warm | Bank | Ann | Slow and warm");

    // The current preset's row is selected as its bank's list comes in.
    ASSERT_TRUE (user.select (world.warm.getParentDirectory()));
    EXPECT_EQ (shownRows (page).joinIntoString (","), "Cold,Warm");
    EXPECT_EQ (selectedIn (page.getPresetsTable()), "Warm");

    // A save into the bank adds its row; the selection stays where it was.
    ASSERT_TRUE (manager.getFileOperations().savePreset (world.user.getChildFile ("Bank/Mild.qzpreset")));
    ASSERT_TRUE (settled (page));
    EXPECT_EQ (shownRows (page).joinIntoString (","), "Cold,Mild,Warm");
    EXPECT_EQ (selectedIn (page.getPresetsTable()), "Warm");
    EXPECT_EQ (page.getCurrentFile(), world.user.getChildFile ("Bank/Mild.qzpreset").getFullPathName());

    // Each rename or delete is followed by settled, because the list is refreshed by a new
    // listing.
    ASSERT_TRUE (manager.getFileOperations().renamePreset (world.cold, "Chilly"));
    ASSERT_TRUE (settled (page));
    EXPECT_EQ (shownRows (page).joinIntoString (","), "Chilly,Mild,Warm");
    ASSERT_TRUE (manager.getFileOperations().deletePreset (world.warm));
    ASSERT_TRUE (settled (page));
    EXPECT_EQ (shownRows (page).joinIntoString (","), "Chilly,Mild");

    // A renamed current preset stays the current one.
    ASSERT_TRUE (manager.getFileOperations().renamePreset (world.user.getChildFile ("Bank/Mild.qzpreset"), "Soft"));
    EXPECT_EQ (page.getCurrentFile(), world.user.getChildFile ("Bank/Soft.qzpreset").getFullPathName());

    // A new bank shows in the tree; the chosen one stays chosen.
    ASSERT_TRUE (world.user.getChildFile ("Bank/New").createDirectory());
    // The directory is made on disk first, and bankCreated is then sent by hand for the tree to
    // add its item.
    manager.getFileOperations().bankCreated.send (world.user.getChildFile ("Bank/New"));
    ASSERT_TRUE (settled (page.getBanksTree()));
    EXPECT_NE (page.getBanksTree().getFileTree().findItemFor (world.user.getChildFile ("Bank/New")), nullptr);
    EXPECT_EQ (page.getBanksTree().getFileTree().getSelectedFile(), world.user.getChildFile ("Bank"));
}

// Renamed in the table (where its row keeps its place or moves) or elsewhere: the selected preset
// stays selected and shown under its new name.
TEST (BrowserPage, ARenamedPresetStaysSelectedAndShown)
{
    // Renaming through the row's name cell keeps Chilly in place before Warm and moves Zero after
    // it; Arctic is renamed through the file operations instead.
    struct Case { const char* newName; bool inTheTable; const char* rows; };
    const Case cases[] = {
        { "Chilly", true, "Chilly,Warm" },
        { "Zero", true, "Warm,Zero" },
        { "Arctic", false, "Arctic,Warm" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.newName);
        BrowserWorld world;
        UserPage user (world);
        auto& page = user.page;
        auto& table = page.getPresetsTable();
        ASSERT_TRUE (user.select (world.cold.getParentDirectory()));
        ASSERT_TRUE (table.selectPath (world.cold.getFullPathName()));
        EXPECT_EQ (shownIn (page.getInfoPanel()), "Cold | Bank | - | ");

        if (c.inTheTable)
        {
            // Column 2 of the table holds the name as a label. Setting its text with a synchronous
            // notification renames the preset as an edit in the table would.
            const auto row = table.getModel().indexOfPath (world.cold.getFullPathName());
            auto* name = dynamic_cast<juce::Label*> (table.getListBox().getCellComponent (2, row));
            ASSERT_NE (name, nullptr);
            name->setText (c.newName, juce::sendNotificationSync);
        }
        else
            ASSERT_TRUE (world.manager().getFileOperations().renamePreset (world.cold, c.newName));

        // After the new listing, the renamed file is the selected row and the info panel shows its
        // new name.
        ASSERT_TRUE (settled (page));
        EXPECT_EQ (shownRows (page).joinIntoString (","), c.rows);
        EXPECT_EQ (selectedIn (table), c.newName);
        EXPECT_EQ (shownIn (page.getInfoPanel()), juce::String (c.newName) + " | Bank | - | ");
    }
}

TEST (BrowserPage, AHoveredRowShowsItsPresetAndLeavingShowsTheCurrentOneWhenListed)
{
    BrowserWorld world;
    UserPage user (world);
    auto& page = user.page;
    auto& table = page.getPresetsTable();
    auto& model = table.getModel();
    ASSERT_TRUE (user.select (world.warm.getParentDirectory()));

    // The name cell of a preset's row, used as the source of the mouse events.
    auto cell = [&] (const juce::File& preset)
    {
        return table.getListBox().getCellComponent (2, model.indexOfPath (preset.getFullPathName()));
    };

    struct Case { juce::File current; const char* afterLeaving; };

    // On leaving a hovered row, the panel goes back to the current preset only when it is in the
    // listed bank. Cold is; the moon preset lies in MoonBank, so the panel goes blank.
    for (auto& c : { Case { world.cold, "Cold | Bank | - | " }, Case { world.moon, "- | - | - | " } })
    {
        world.manager().getCurrentPreset().loadPresetFile (c.current, nullptr);
        // Hovering shows Warm's name, bank, author and description whatever preset is current.
        model.mouseEnter (pressOn (*cell (world.warm)));
        EXPECT_EQ (shownIn (page.getInfoPanel()), "Warm | Bank | Ann | Slow and warm");
        model.mouseExit (pressOn (*cell (world.warm)));
        EXPECT_EQ (shownIn (page.getInfoPanel()), c.afterLeaving) << c.current.getFileName();
    }

    // A row chosen with the keyboard shows too.
    table.getListBox().selectRow (model.indexOfPath (world.cold.getFullPathName()));
    EXPECT_EQ (shownIn (page.getInfoPanel()), "Cold | Bank | - | ");
}

TEST (BrowserPage, ALinkBackUpListsEachPresetOnceAndThePageIsBuiltQuickly)
{
    BrowserWorld world;
    const auto bank = world.user.getChildFile ("Bank");
    writePreset (bank.getChildFile ("Sub/Deep.qzpreset"));
    // Two links lead back up to the user root: up from Bank, and top from Sub two levels up. A
    // walk that followed links blindly would never end.
    ASSERT_TRUE (juce::File::createSymbolicLink (bank.getChildFile ("up"), "..", true));
    ASSERT_TRUE (juce::File::createSymbolicLink (bank.getChildFile ("Sub/top"), "../..", true));

    // Measured in this thread's CPU time, which does not grow while the thread waits.
    const auto started = threadCpuMilliseconds();
    auto browser = std::make_unique<Browser> (world.manager(), 2, Browser::userTab);
    browser->setSize (800, 400);
    ASSERT_TRUE (rootsWalked (*browser));
    auto& page = pageOf (*browser, Browser::userTab);
    ASSERT_TRUE (settled (page.getBanksTree())) << "the tree never ends";
    ASSERT_TRUE (page.getBanksTree().selectFolder (bank));
    ASSERT_TRUE (settled (page));
    EXPECT_LT (threadCpuMilliseconds() - started, 1000.0);

    // Every preset file once, whatever way leads to it.
    juce::StringArray realFiles;

    // Each listed path is resolved through its links, so the same file reached two ways counts as
    // a duplicate.
    for (auto& path : page.getFiles())
        realFiles.add (corvel::safefiles::resolveLinks (juce::File (path)).getFullPathName());

    for (auto& preset : { world.warm, world.cold, bank.getChildFile ("Sub/Deep.qzpreset") })
        EXPECT_TRUE (realFiles.contains (preset.getFullPathName())) << preset.getFileName();

    auto unique = realFiles;
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), realFiles.size()) << realFiles.joinIntoString ("\n");
}

TEST (BrowserPage, ABanksLinksListTheFilesTheyLeadToOnceAndNothingThatCannotBeResolved)
{
    BrowserWorld world;
    const auto bank = world.user.getChildFile ("Linked");
    const auto elsewhere = world.folders.root.getChildFile ("elsewhere");
    writePreset (bank.getChildFile ("Plain.qzpreset"));
    writePreset (bank.getChildFile ("Sub/Deep.qzpreset"));
    writePreset (elsewhere.getChildFile ("Outside.qzpreset"));
    writePreset (elsewhere.getChildFile ("Far/Farther.qzpreset"));

    // Each link with what the bank lists with it in place, beside its plain files.
    struct Case { const char* link; juce::String target; const char* listed; };
    // Links that stay within the bank, point back up to it, or form cycles add nothing. A link
    // leading outside the bank is listed under its own name, whether it points to a file or a
    // folder.
    const Case cases[] = {
        { "", {}, "Plain,Sub/Deep" },
        { "Same.qzpreset", "Plain.qzpreset", "Plain,Sub/Deep" },
        { "Sub/Up.qzpreset", "../Plain.qzpreset", "Plain,Sub/Deep" },
        { "Out.qzpreset", elsewhere.getChildFile ("Outside.qzpreset").getFullPathName(), "Out,Plain,Sub/Deep" },
        { "Far", elsewhere.getChildFile ("Far").getFullPathName(), "Far/Farther,Plain,Sub/Deep" },
        { "Loop", ".", "Plain,Sub/Deep" },
        { "Sub/Top", "..", "Plain,Sub/Deep" },
        { "Cycle.qzpreset", "Cycle.qzpreset", "Plain,Sub/Deep" },
    };

    for (auto& c : cases)
    {
        const auto link = bank.getChildFile (c.link);

        // Cases with a link name create the link before the page is built and delete it
        // afterwards, so each case sees only its own link; the first case makes none and checks
        // the plain listing.
        if (*c.link != 0)
        {
            ASSERT_TRUE (juce::File::createSymbolicLink (link, c.target, true)) << c.link;
        }

        // A fresh page for each case, so no listing carries over from the case before.
        UserPage user (world);
        ASSERT_TRUE (user.select (bank)) << c.link;
        EXPECT_EQ (listed (user.page).joinIntoString (","), c.listed) << c.link << " -> " << c.target;

        if (*c.link != 0)
            link.deleteFile();
    }
}

TEST (PresetsBrowser, HasATabPerRootHoldingPresetsAndRecentLast)
{
    auto tabsOf = [] (Browser& browser) { return browser.getTabbedButtonBar().getTabNames().joinIntoString (","); };

    {
        PresetWorld world;
        writePreset (world.user.getChildFile ("Bank/u.qzpreset"));
        world.start();
        Browser browser (world.manager(), 2, 15);
        EXPECT_EQ (tabsOf (browser), "recent") << "made at once, before its roots are walked";
        ASSERT_TRUE (rootsWalked (browser));
        EXPECT_EQ (tabsOf (browser), "user,recent");
        // The factory root holds no presets here, so it has no tab and getTabIndex gives -1.
        EXPECT_EQ (browser.getTabIndex (Browser::factoryTab), -1);
    }

    PresetWorld world;
    writePreset (world.factory.getChildFile ("Bank/f.qzpreset"));
    // A hidden file in the designers root, which must not bring a tab.
    writePreset (world.designers.getChildFile (".hidden.qzpreset"));
    auto& processor = world.start();
    corvel::PluginWindowsLookAndFeel look;
    ScopedDefaultLook installed (look);

    Browser browser (world.manager(), 2, 15);
    ASSERT_TRUE (rootsWalked (browser));
    EXPECT_EQ (tabsOf (browser), "factory,recent") << "a hidden preset makes no tab";
    // The recent tab (index 1, after factory) is shown and its colour recorded, to check that
    // adding a tab changes neither.
    browser.setCurrentTabIndex (1);
    auto* showing = browser.getCurrentContentComponent();
    const auto recentColour = browser.getTabBackgroundColour (1);

    // The first user preset brings its tab, before the recent one.
    ASSERT_TRUE (world.manager().getFileOperations().savePreset (world.user.getChildFile ("Mine/first.qzpreset")));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.getNumTabs() == 3; }));
    EXPECT_EQ (tabsOf (browser), "factory,user,recent");
    EXPECT_EQ (browser.getTabIndex (Browser::userTab), 1);
    EXPECT_EQ (browser.getTabIndex (Browser::recentTab), 2);
    EXPECT_EQ (browser.getCurrentContentComponent(), showing) << "the recent tab still shows";
    // The recent tab keeps its colour at its new index. The user tab gets the look's user-tab
    // colour, and its content is the matching preset page.
    EXPECT_EQ (browser.getTabBackgroundColour (2), recentColour);
    EXPECT_EQ (browser.getTabBackgroundColour (1), look.findColour (corvel::colourIds::browserUserTab));
    EXPECT_EQ (browser.getTabContentComponent (1), browser.getPresetPages()[1]);

    // A root it has already: refused, nothing added.
    EXPECT_EQ (browser.addPresetsPage (world.user.getFullPathName(), "again", juce::Colours::red), -1);
    EXPECT_EQ (browser.getNumTabs(), 3);

    // The MIDI maps' browser never shows factory or designer maps.
    auto& midi = *processor.getMidiMapManager();
    writePreset (midi.getRoots().factory.getChildFile ("Maps/m.qzpreset"));
    Browser midiBrowser (midi, 3, 12);
    ASSERT_TRUE (rootsWalked (midiBrowser));
    EXPECT_EQ (tabsOf (midiBrowser), "recent");
    writePreset (midi.getRoots().user.getChildFile ("Maps/u.qzpreset"));
    midi.getLists().refreshUserList();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return midiBrowser.getNumTabs() == 2; }));
    EXPECT_EQ (tabsOf (midiBrowser), "user,recent");
    // That page's tree has folder icon style 3, the value passed as the browser's second argument.
    EXPECT_EQ (corvel::ControlStyle::of (midiBrowser.getPresetPages()[0]->getBanksTree().getFileTree()).folderIconStyle, 3);
}

TEST (PresetsBrowser, TheSearchFiltersEveryTableAndTheClearButtonEmptiesIt)
{
    BrowserWorld world;
    writePreset (world.factory.getChildFile ("Basic/Bass.qzpreset"));
    writePreset (world.factory.getChildFile ("Basic/Lead.qzpreset"));

    // Loading three presets fills the recent list, which shows the most recent first: Full Moon,
    // x, Cold.
    for (auto& preset : { world.cold, world.moon, world.fullMoon })
        world.manager().getCurrentPreset().loadPresetFile (preset, nullptr);

    Browser browser (world.manager(), 2, 15);
    browser.setSize (800, 400);
    ASSERT_TRUE (rootsWalked (browser));
    auto& user = pageOf (browser, Browser::userTab);
    auto& factory = pageOf (browser, Browser::factoryTab);

    for (auto* page : { &user, &factory })
    {
        ASSERT_TRUE (settled (page->getBanksTree()));
        page->getBanksTree().getFileTree().getRootItem()->setSelected (true, true);
        ASSERT_TRUE (settled (*page));
    }

    auto& recent = browser.getRecentPage().getPresetsTable();
    EXPECT_EQ (fileNames (recent.getModel().getRows()).joinIntoString (","), "Full Moon,x,Cold");

    // The field tells of its change by a message.
    browser.getSearchField().setText ("bA", true);
    // The search ignores case: bA matches Bass, Lead in the Basic bank, and presets in the Bank
    // and MoonBank banks; Full Moon in Other drops out.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return recent.getModel().getRows().size() == 2; }));
    EXPECT_EQ (shownRows (user).joinIntoString (","), "Cold,Warm,x") << "a bank's name counts";
    EXPECT_EQ (shownRows (factory).joinIntoString (","), "Bass,Lead");
    EXPECT_EQ (fileNames (recent.getModel().getRows()).joinIntoString (","), "x,Cold");

    // The clear button empties the field, also through a message, and every table then shows its
    // full list again.
    browser.getClearButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.getSearchField().isEmpty(); }));
    EXPECT_EQ (shownRows (user).joinIntoString (","), "Cold,Warm,x,Full Moon");
    EXPECT_EQ (shownRows (factory).joinIntoString (","), "Bass,Lead,Init");
    EXPECT_EQ (fileNames (recent.getModel().getRows()).joinIntoString (","), "Full Moon,x,Cold");
}

TEST (PresetsBrowser, SearchesAndSortsNamesInEveryScriptByTheirLetters)
{
    BrowserWorld world;
    const auto user = [&] (const char* path) { return world.user.getChildFile (juce::String::fromUTF8 (path)); };

    // Bank and preset names in accented Latin, Greek, Arabic and Japanese, plus numbered names to
    // check natural order.
    for (auto* path : { "Éclats et Échos/Nuit", "Ωmega/Ça déménage 1", "Ωmega/Ça déménage 10", "Ωmega/Ça déménage 2",
                        "موج/波の音", "2 Banks/Alpha" })
        writePreset (user (path).withFileExtension ("qzpreset"));

    Browser browser (world.manager(), 2, 15);
    browser.setSize (800, 400);
    ASSERT_TRUE (rootsWalked (browser));
    auto& page = pageOf (browser, Browser::userTab);
    auto& tree = page.getBanksTree();
    ASSERT_TRUE (settled (tree));

    juce::StringArray banks;

    for (int i = 0; i < tree.getFileTree().getRootItem()->getNumSubItems(); ++i)
        banks.add (dynamic_cast<corvel::FolderTreeItem&> (*tree.getFileTree().getRootItem()->getSubItem (i)).folder.getFileName());

    // A name starting with a digit comes first. Éclats sorts with the E names rather than at the
    // end, followed by the Greek and then the Arabic bank.
    EXPECT_EQ (banks.joinIntoString ("|"), juce::String::fromUTF8 ("2 Banks|Bank|Éclats et Échos|MIDI Programs|MoonBank|Other|Ωmega|موج"));

    tree.getFileTree().getRootItem()->setSelected (true, true);
    ASSERT_TRUE (settled (page));
    const auto rows = [&]
    {
        juce::StringArray shown;

        for (auto& path : page.getPresetsTable().getModel().getRows())
            shown.add (corvel::PresetsTableModel::getBankName (path) + "/" + juce::File (path).getFileNameWithoutExtension());

        return shown.joinIntoString ("|");
    };

    // Rows sort by bank, then by preset name in natural order: déménage 1, 2, 10.
    EXPECT_EQ (rows(), juce::String::fromUTF8 ("2 Banks/Alpha|Bank/Cold|Bank/Warm|Éclats et Échos/Nuit|MoonBank/x|Other/Full Moon"
                                               "|Ωmega/Ça déménage 1|Ωmega/Ça déménage 2|Ωmega/Ça déménage 10|موج/波の音"));

    struct Search { const char* text; const char* rows; };

    // Searches ignore case across scripts (é and É, ω and Ω) and match substrings, so ça DÉMÉNAGE
    // 1 also finds 10. Letters without their accents do not match: echos finds no Échos, and ca no
    // Ça.
    const Search searches[] = {
        { "échos", "Éclats et Échos/Nuit" },
        { "ça DÉMÉNAGE 1", "Ωmega/Ça déménage 1|Ωmega/Ça déménage 10" },
        { "ωmega", "Ωmega/Ça déménage 1|Ωmega/Ça déménage 2|Ωmega/Ça déménage 10" },
        { "波", "موج/波の音" },
        { "echos", "" },
        { "ca", "" },
    };

    for (auto& search : searches)
    {
        const auto text = juce::String::fromUTF8 (search.text);
        browser.getSearchField().setText (text, true);
        // The search reaches the model by a message, so the model's own search text is awaited
        // before the rows are read.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getPresetsTable().getModel().getSearchText() == text; }));
        EXPECT_EQ (rows(), juce::String::fromUTF8 (search.rows)) << search.text;
    }
}

TEST (PresetsBrowser, ALoadShowsItsTabBankAndRowUnlessTheRecentTabShows)
{
    BrowserWorld world;
    auto& manager = world.manager();
    const auto deep = writePreset (world.user.getChildFile ("Bank/Sub/p.qzpreset"));
    Browser browser (world.manager(), 2, 15);
    browser.setSize (800, 400);
    ASSERT_TRUE (rootsWalked (browser));
    auto& user = pageOf (browser, Browser::userTab);
    auto& tree = user.getBanksTree();
    // With no preset loaded, the factory tab is current at first.
    ASSERT_EQ (browser.getCurrentTabIndex(), browser.getTabIndex (Browser::factoryTab));

    // Loading the deep preset switches to the user tab, selects its Sub folder and selects its
    // row.
    manager.getCurrentPreset().loadPresetFile (deep, nullptr);
    EXPECT_EQ (browser.getCurrentTabIndex(), browser.getTabIndex (Browser::userTab));
    ASSERT_TRUE (settled (user));
    EXPECT_EQ (tree.getFileTree().getSelectedFile(), deep.getParentDirectory());
    EXPECT_EQ (listed (user).joinIntoString (","), "p");
    EXPECT_EQ (selectedIn (user.getPresetsTable()), "p");

    // A new recent list selects its first row.
    auto& recent = browser.getRecentPage().getPresetsTable();
    EXPECT_EQ (recent.getListBox().getSelectedRow(), 0);
    EXPECT_EQ (selectedIn (recent), "p");

    // A preset saved into the shown bank gets its row, selected as the current preset.
    const auto saved = world.user.getChildFile ("Bank/Sub/a.qzpreset");
    ASSERT_TRUE (manager.getFileOperations().savePreset (saved));
    ASSERT_TRUE (settled (user));
    EXPECT_EQ (shownRows (user).joinIntoString (","), "a,p");
    EXPECT_EQ (selectedIn (user.getPresetsTable()), "a");

    // The recent tab showing stays, and the pages keep their banks and rows.
    browser.setCurrentTabIndex (browser.getTabIndex (Browser::recentTab));
    manager.getCurrentPreset().loadPresetFile (world.warm, nullptr);
    ASSERT_TRUE (settled (user));
    EXPECT_EQ (browser.getCurrentTabIndex(), browser.getTabIndex (Browser::recentTab));
    EXPECT_EQ (tree.getFileTree().getSelectedFile(), deep.getParentDirectory());
    EXPECT_EQ (selectedIn (user.getPresetsTable()), "a");
    EXPECT_EQ (selectedIn (recent), "Warm");

    // From another tab, a preset in a bank with sub-banks: its row in the bank's list.
    browser.setCurrentTabIndex (0);
    manager.getCurrentPreset().loadPresetFile (world.cold, nullptr);
    EXPECT_EQ (browser.getCurrentTabIndex(), browser.getTabIndex (Browser::userTab));
    ASSERT_TRUE (settled (user));
    EXPECT_EQ (listed (user).joinIntoString (","), "Cold,Sub/a,Sub/p,Warm");
    EXPECT_EQ (selectedIn (user.getPresetsTable()), "Cold");
}

// The preset in use lies in the user root itself, not in a bank: the user tab lists the root's
// presets with its row selected, when the browser is made and when it is loaded while a bank
// shows.
TEST (PresetsBrowser, APresetInTheUserRootItselfShowsTheRootsListWithItsRowSelected)
{
    BrowserWorld world;
    auto& current = world.manager().getCurrentPreset();
    const juce::File loose[] = { writePreset (world.user.getChildFile ("Loose.qzpreset")),
                                 writePreset (world.user.getChildFile ("Loose 2.qzpreset")) };
    // The first loose preset is loaded before the browser exists, so the browser must reveal it
    // when it is made.
    current.loadPresetFile (loose[0], nullptr);

    Browser browser (world.manager(), 2, 15);
    browser.setSize (800, 400);
    ASSERT_TRUE (rootsWalked (browser));
    auto& user = pageOf (browser, Browser::userTab);
    auto& tree = user.getBanksTree();

    for (auto& preset : loose)
    {
        SCOPED_TRACE (preset.getFileName());
        ASSERT_TRUE (settled (user));
        EXPECT_EQ (browser.getCurrentTabIndex(), browser.getTabIndex (Browser::userTab));
        // The tree selects the root itself, and the info panel names the root folder as the bank.
        EXPECT_EQ (tree.getFileTree().getSelectedFile(), world.user);
        EXPECT_EQ (listed (user).joinIntoString (","), "Bank/Cold,Bank/Warm,Loose,Loose 2,MoonBank/x,Other/Full Moon");
        EXPECT_EQ (selectedIn (user.getPresetsTable()), preset.getFileNameWithoutExtension());
        EXPECT_EQ (shownIn (user.getInfoPanel()), preset.getFileNameWithoutExtension() + " | " + world.user.getFileName() + " | - | ");

        // The next one loaded while a bank shows.
        ASSERT_TRUE (tree.selectFolder (world.cold.getParentDirectory()));
        ASSERT_TRUE (settled (user));
        EXPECT_EQ (shownRows (user).joinIntoString (","), "Cold,Warm");
        // The second loose preset is loaded while a bank shows; the next pass of the loop checks
        // that the root's list comes back.
        current.loadPresetFile (loose[1], nullptr);
    }
}

TEST (PresetsBrowser, ItsTreesThreadsStopWhenItGoesWhileTheyList)
{
    PresetWorld world;

    // Three hundred banks, each with a sub-bank, keep the user tree scanning after the roots have
    // been walked.
    for (int i = 0; i < 300; ++i)
        writePreset (world.user.getChildFile ("Bank " + juce::String (i) + "/Sub/p.qzpreset"));

    world.start();
    auto browser = std::make_unique<Browser> (world.manager(), 2, 15);
    ASSERT_TRUE (rootsWalked (*browser));
    // The tree must still be scanning here, or the browser would not be destroyed in the middle of
    // a scan.
    ASSERT_TRUE (pageOf (*browser, Browser::userTab).getBanksTree().isScanning());
    int listing = 0;

    for (auto* page : browser->getPresetPages())
        listing += page->getBanksTree().isScanThreadRunning() ? 1 : 0;

    ASSERT_GE (listing, 1);

    // The trees' threads, and a page's bank listing, a panel's read and the walk of a root that
    // may have been running too, by name:
    // other threads of the process (the presets' list check, JUCE's timer) come and go as
    // they please, so a count of all of them says nothing on a busy machine. None is counted
    // before the browser goes: a listing that returned is still running above (its end not yet
    // delivered), while its thread, in a Release build often, has already ended.
    const auto browserThreads = []
    {
        return countThreadsNamed (PresetsBanksTreeComponent::scanThreadName)
             + countThreadsNamed (PresetsBrowserComponent::listingThreadName)
             + countThreadsNamed (corvel::PresetInfoComponent::readThreadName)
             + countThreadsNamed (Browser::rootWalkThreadName);
    };

    // Destroying the browser while its trees scan must end every thread it started, counted by
    // name.
    browser.reset();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return browserThreads() == 0; })) << browserThreads() << " threads";
}
