/*
 * Tests the presets bank tree, which lists the folders under a preset root on a scan thread, shows
 * them all open, shows links that lead back up as closed, and selects a folder asked for once its
 * listing arrives. Each test builds a root of real folders in a temporary folder through Banks,
 * waits for the scan with scanned, and compares shownItems with what it expects. A folder asked
 * for through selectFolder stays pending until selectionSettled, and BankRecorder collects each
 * bank the tree reports to its listeners. The selector and the thread's lifetime are also tested
 * on their own.
 */
#include "unit/support/ThreadWakeUps.h"
#include "unit/support/TestSupport.h"

#include "core/platform/FolderScan.h"
#include "lookandfeel/ControlStyle.h"
#include "presets_ui/PresetsBanksTreeComponent.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace shardex::test;
using corvel::FolderTreeItem;
using corvel::PresetsBanksTreeComponent;
using corvel::FileTreeFileSelector::SelectDeeplyNestedFile;

namespace
{
/** A preset root with the folders given, in the test's own temporary folder. */
struct Banks
{
    // Creates each given path under the root; createDirectory also makes missing parents, so
    // "Pads/Soft" makes Pads too.
    explicit Banks (std::initializer_list<const char*> paths)
    {
        for (auto* path : paths)
            root.getChildFile (path).createDirectory();
    }

    // Names a path under the root without creating it, so tests can make files, links or folders
    // the constructor did not.
    juce::File operator() (const char* path) const { return root.getChildFile (path); }

    // Makes path a symbolic link to target, replacing anything already there; if that fails the
    // test is marked failed with the path named.
    void link (const char* path, const char* target) const
    {
        ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile (path), target, true)) << path;
    }

    // Declared before root so it is built first, because root's initialiser reads folders.root.
    ScopedTestFolders folders;
    // The intermediate banks folder leaves room for a sibling of the root that lies outside the
    // tree, as the selection test uses.
    const juce::File root = folders.root.getChildFile ("banks/presets");
};

// True once the tree reports no scan under way, pumping the message loop meanwhile so listings
// handed over there arrive.
bool scanned (PresetsBanksTreeComponent& tree)
{
    return pumpMessagesUntil ([&] { return ! tree.isScanning(); });
}

// True once no selection is pending, that is once the asked-for folder has been selected or given
// up.
bool selectionSettled (PresetsBanksTreeComponent& tree)
{
    return pumpMessagesUntil ([&] { return tree.getPendingSelection() == nullptr; });
}

/** Every item below the root as its path from the root, "[closed]" after a folder that is
    never opened. */
juce::StringArray shownItems (PresetsBanksTreeComponent& tree, const juce::File& root)
{
    juce::StringArray shown;

    // Walks depth first, adding each item before its children, so the result follows the tree's
    // row order; the cast to a reference throws, and so fails the test, if an item is not a
    // FolderTreeItem.
    std::function<void (juce::TreeViewItem&)> walk = [&] (juce::TreeViewItem& item)
    {
        for (int i = 0; i < item.getNumSubItems(); ++i)
        {
            auto& sub = dynamic_cast<FolderTreeItem&> (*item.getSubItem (i));
            shown.add (sub.folder.getRelativePathFrom (root) + (sub.leadsBackUp() ? " [closed]" : ""));
            walk (sub);
        }
    };

    // A tree with no root item yields an empty list.
    if (auto* rootItem = tree.getFileTree().getRootItem())
        walk (*rootItem);

    return shown;
}

// Keeps every bank the tree reports, in order, so tests can check how often each was told.
struct BankRecorder : PresetsBanksTreeComponent::Listener
{
    void bankSelected (PresetsBanksTreeComponent&, const juce::File& folder) override { banks.add (folder); }
    juce::Array<juce::File> banks;
};
}

TEST (BanksTree, ShowsEveryVisibleFolderOpenAndNothingElse)
{
    // The hidden folder and the preset file must both stay out of the tree; Pads exists only as
    // the parent made for its two subfolders.
    Banks banks { "Bass", "Pads/Soft", "Pads/Harsh", ".hidden/Inside" };
    ASSERT_TRUE (banks ("Pads/Lead.qzpreset").replaceWithText ("<x/>"));

    // The second argument is the folder icon style, read back from the view's control style below.
    PresetsBanksTreeComponent tree (banks.root, 2);
    ASSERT_TRUE (scanned (tree));

    // Harsh comes before Soft because children are listed by name.
    EXPECT_EQ (shownItems (tree, banks.root), juce::StringArray ({ "Bass", "Pads", "Pads/Harsh", "Pads/Soft" }));
    auto& view = tree.getFileTree();
    EXPECT_TRUE (view.isRootItemVisible());
    EXPECT_EQ (view.getItemOnRow (0)->getUniqueName(), banks.root.getFullPathName());
    // Five rows, the root plus the four folders, which holds only if every folder is open.
    EXPECT_EQ (view.getNumRowsInTree(), 5) << "every folder open";
    EXPECT_EQ (corvel::ControlStyle::of (view).folderIconStyle, 2);
    EXPECT_FALSE (tree.isScanThreadRunning()) << "nothing left to list: the thread waits for nothing";

    // A tree never rooted shows nothing and starts no thread.
    PresetsBanksTreeComponent unrooted;
    EXPECT_EQ (unrooted.getFileTree().getRootItem(), nullptr);
    EXPECT_FALSE (unrooted.isScanThreadRunning());
}

TEST (BanksTree, ShowsWhatTheFolderWalkListsWhateverTheNamesAndLinks)
{
    // Thirty repeats of the same three invalid bytes give a name that is long as well as not valid
    // UTF-8.
    Banks banks { "Bank/Sub" };
    std::string overlong;

    for (int i = 0; i < 30; ++i)
        overlong += "\xe0\x80\x80";

    // Names that are not valid UTF-8 (a Windows-1252 euro sign, over-long forms), as files and
    // as a folder, and links to the system's folders and to the whole disk, at the root and
    // inside a bank. Made as bytes: JUCE never sees them.
    for (auto* folder : { "", "Bank" })
    {
        // Builds the raw path from bytes, so the invalid names reach the file system unchanged.
        const auto path = [&] (const std::string& name)
        {
            return std::string (banks.root.getChildFile (folder).getFullPathName().toRawUTF8()) + "/" + name;
        };

        for (auto& name : { std::string ("100\x80 Bass.qzpreset"), overlong + ".qzpreset" })
        {
            const int fd = ::open (path (name).c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE (fd, 0);
            ::close (fd);
        }

        ASSERT_EQ (::mkdir (path (overlong).c_str(), 0755), 0);
        ASSERT_EQ (::mkdir (path (overlong + "/Inside").c_str(), 0755), 0);
        ASSERT_EQ (::symlink ("/proc/self", path ("proc").c_str()), 0);
        ASSERT_EQ (::symlink ("/", path ("everything").c_str()), 0);
    }

    PresetsBanksTreeComponent tree (banks.root);
    ASSERT_TRUE (scanned (tree));
    // Of everything made here only Bank and its Sub show: none of the files, the invalid folder or
    // the links.
    EXPECT_EQ (shownItems (tree, banks.root), juce::StringArray ({ "Bank", "Bank/Sub" }));

    corvel::folderscan::Options folders;
    folders.what = corvel::folderscan::What::folders;
    juce::StringArray walked;

    // The same root walked by the folder scan for folders alone; once sorted it must match the
    // tree exactly, so the tree shows neither more nor less than the walk.
    for (auto& entry : corvel::folderscan::scan (banks.root, folders))
        walked.add (entry.file.getRelativePathFrom (banks.root));

    walked.sort (true);
    EXPECT_EQ (shownItems (tree, banks.root), walked);

    // Listed again, the same.
    tree.rescan();
    ASSERT_TRUE (scanned (tree));
    EXPECT_EQ (shownItems (tree, banks.root), walked);
}

TEST (BanksTree, LinksBackUpTheTreeShowClosedAndTheTreeStaysFinite)
{
    Banks banks { "Bank/Sub", "Outside/Shared" };
    // Each of these resolves to a folder at or above where it sits: the root, Bank itself, the
    // root's parent and Bank again; loop points at itself.
    banks.link ("Bank/up", "..");
    banks.link ("Bank/self", ".");
    banks.link ("Bank/above", "../..");
    banks.link ("Bank/Sub/back", "../../Bank");
    banks.link ("Bank/Sub/loop", "loop");
    // Not a way back up: a folder elsewhere opens as any other.
    banks.link ("Bank/shared", banks ("Outside").getFullPathName().toRawUTF8());

    PresetsBanksTreeComponent tree (banks.root);
    ASSERT_TRUE (scanned (tree)) << "the tree never ends";

    // loop does not show at all, and the four links leading back up are closed; children sort
    // without regard to case, so Sub falls between shared and up.
    EXPECT_EQ (shownItems (tree, banks.root),
               juce::StringArray ({ "Bank", "Bank/above [closed]", "Bank/self [closed]", "Bank/shared", "Bank/shared/Shared",
                                    "Bank/Sub", "Bank/Sub/back [closed]", "Bank/up [closed]", "Outside", "Outside/Shared" }));

    auto* up = tree.getFileTree().findItemFor (banks ("Bank/up"));
    ASSERT_NE (up, nullptr);
    EXPECT_FALSE (up->isOpen());
    EXPECT_FALSE (up->mightContainSubItems()) << "no open button";
    // Forcing a closed item open lists nothing and starts no scan.
    up->setOpen (true);
    EXPECT_EQ (up->getNumSubItems(), 0);
    EXPECT_FALSE (tree.isScanning());
}

TEST (BanksTree, SelectsOnlyTheRootAndFoldersInsideIt)
{
    Banks banks { "Bank/Sub/Deep", "Other" };
    // A sibling of the root, inside the test folder but outside the tree.
    const auto outside = banks.folders.root.getChildFile ("banks/elsewhere");
    ASSERT_TRUE (outside.createDirectory());

    PresetsBanksTreeComponent tree (banks.root);
    BankRecorder recorder;
    tree.addListener (&recorder);
    ASSERT_TRUE (scanned (tree));

    // A folder outside the root and the default File are both refused at once, leaving nothing
    // pending.
    for (auto& refused : { outside, juce::File() })
    {
        EXPECT_FALSE (tree.selectFolder (refused)) << refused.getFullPathName();
        EXPECT_EQ (tree.getPendingSelection(), nullptr);
    }

    // One inside that is not there: the tree does not look, its listing tells, and it is given up.
    ASSERT_TRUE (tree.selectFolder (banks ("Missing")));
    ASSERT_TRUE (selectionSettled (tree));
    EXPECT_EQ (tree.getFileTree().getSelectedFile(), juce::File());
    EXPECT_TRUE (recorder.banks.isEmpty());

    ASSERT_TRUE (tree.selectFolder (banks ("Bank/Sub/Deep")));
    // The deep folder has not been listed yet, so the request stays pending, yet getSelectedFolder
    // already reports it.
    ASSERT_NE (tree.getPendingSelection(), nullptr);
    EXPECT_EQ (tree.getSelectedFolder(), banks ("Bank/Sub/Deep"));
    ASSERT_TRUE (selectionSettled (tree));

    EXPECT_EQ (tree.getFileTree().getSelectedFile(), banks ("Bank/Sub/Deep"));
    EXPECT_EQ (recorder.banks, juce::Array<juce::File> ({ banks ("Bank/Sub/Deep") })) << "told once";

    // A click elsewhere: the new bank, told once.
    tree.getFileTree().findItemFor (banks ("Other"))->setSelected (true, true);
    // Checked without pumping messages: a click tells listeners straight away.
    EXPECT_EQ (tree.getSelectedFolder(), banks ("Other"));
    EXPECT_EQ (recorder.banks.getLast(), banks ("Other"));
    EXPECT_EQ (recorder.banks.size(), 2);

    // The root itself: its presets are those of the whole tree.
    ASSERT_TRUE (tree.selectFolder (banks.root));
    ASSERT_TRUE (selectionSettled (tree));
    EXPECT_EQ (tree.getFileTree().getSelectedFile(), banks.root);
    EXPECT_EQ (recorder.banks.getLast(), banks.root);
    EXPECT_EQ (recorder.banks.size(), 3);
    tree.removeListener (&recorder);
}

TEST (BanksTree, ANewBankShowsAfterARescanAndTheSelectedOneStays)
{
    Banks banks { "Bank", "Pads/Soft" };
    PresetsBanksTreeComponent tree (banks.root);
    ASSERT_TRUE (scanned (tree));
    ASSERT_TRUE (tree.selectFolder (banks ("Pads/Soft")));
    ASSERT_TRUE (selectionSettled (tree));
    // Kept so it can be compared with the item found after the rescan.
    auto* softItem = tree.getFileTree().findItemFor (banks ("Pads/Soft"));

    // One bank is added and one removed before the rescan.
    ASSERT_TRUE (banks ("Pads/New").createDirectory());
    ASSERT_TRUE (banks ("Bank").deleteRecursively());
    tree.rescan();
    ASSERT_TRUE (scanned (tree));
    ASSERT_TRUE (selectionSettled (tree));

    EXPECT_EQ (shownItems (tree, banks.root), juce::StringArray ({ "Pads", "Pads/New", "Pads/Soft" }));
    EXPECT_EQ (tree.getFileTree().getSelectedFile(), banks ("Pads/Soft"));
    EXPECT_EQ (tree.getFileTree().findItemFor (banks ("Pads/Soft")), softItem) << "a folder still listed keeps its item";

    // A bank made without a rescan is found all the same when asked for.
    ASSERT_TRUE (banks ("Pads/Newer").createDirectory());
    ASSERT_TRUE (tree.selectFolder (banks ("Pads/Newer")));
    ASSERT_TRUE (selectionSettled (tree));
    EXPECT_EQ (tree.getFileTree().getSelectedFile(), banks ("Pads/Newer"));
}

TEST (BanksTree, TheSelectorTriesOncePerPathTokenOnTheTickAndStopsWithItsTree)
{
    // Both expected counts are one more than the path's folder names: five names give 6 here and
    // three give 4 below.
    EXPECT_EQ (SelectDeeplyNestedFile::attemptsFor (juce::File ("/Users/x/Library/Presets/Bank")), 6);

    // A view whose only job is to count each selection attempt.
    struct CountingTree : corvel::FolderTreeView
    {
        CountingTree() : corvel::FolderTreeView ("unused") {}
        void setSelectedFile (const juce::File&) override { ++tries; }
        int tries = 0;
    };

    auto tree = std::make_unique<CountingTree>();

    SelectDeeplyNestedFile selector (tree.get(), juce::File ("/a/b/c"));
    EXPECT_EQ (selector.getAttemptsLeft(), 4);
    // Each tick spends one attempt, so the selector ends after four tries with none left.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! selector.isPending(); }));
    EXPECT_EQ (tree->tries, 4);
    EXPECT_EQ (selector.getAttemptsLeft(), 0);

    // Its tree gone, it stops at its next tick.
    SelectDeeplyNestedFile orphan (tree.get(), juce::File ("/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t"));
    tree.reset();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! orphan.isPending(); }));
    // Attempts left over show it stopped because its tree went, not because it ran out.
    EXPECT_GT (orphan.getAttemptsLeft(), 0);
}

TEST (BanksTree, ItsThreadStopsWhenTheTreeGoesWhileItLists)
{
    Banks banks {};

    // Three hundred banks, each with a subfolder, so the listing is still under way when the tree
    // is destroyed.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE (banks (("Bank " + juce::String (i) + "/Sub").toRawUTF8()).createDirectory());

    // Counted before the tree exists, so the end of its scan thread can be seen in the count.
    const int before = threadsOfThisProcess();
    auto tree = std::make_unique<PresetsBanksTreeComponent> (banks.root);
    ASSERT_TRUE (tree->isScanThreadRunning());
    ASSERT_TRUE (tree->isScanning());
    // Destroyed mid-scan; the process's thread count must fall back to where it was.
    tree.reset();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return threadsOfThisProcess() <= before; }));
}

TEST (BanksTree, ABankAskedForRightAfterItWasMadeEndsSelectedHoweverLongTheListingTakes)
{
    Banks banks { "Bank" };
    PresetsBanksTreeComponent tree (banks.root);
    BankRecorder recorder;
    tree.addListener (&recorder);

    // Asked for while the first lists are still filling, and many levels below them: each
    // level is listed in turn, long after the selector's last try.
    juce::String path ("Bank");

    // Forty levels below Bank, made before the tree has listed Bank itself.
    for (int level = 0; level < 40; ++level)
        path << "/Level " << level;

    const auto deep = banks (path.toRawUTF8());
    ASSERT_TRUE (deep.createDirectory());
    ASSERT_TRUE (tree.selectFolder (deep));

    // A long timeout, since each of the forty levels is listed in turn before the deepest can be
    // selected.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return tree.getFileTree().getSelectedFile() == deep; }, 30000));
    EXPECT_EQ (recorder.banks.getLast(), deep);

    // A folder chosen by the user meanwhile wins over one still asked for.
    const auto other = banks ("Bank/Level 0");
    const auto deeper = deep.getChildFile ("Deeper");
    ASSERT_TRUE (deeper.createDirectory());
    ASSERT_TRUE (tree.selectFolder (deeper));
    // The click comes after the deeper request but before it settles; Level 0 already has an item
    // because the deep selection opened its way.
    tree.getFileTree().findItemFor (other)->setSelected (true, true);
    ASSERT_TRUE (scanned (tree));
    ASSERT_TRUE (selectionSettled (tree));
    // Extra pumping gives any late attempt of the pending request a chance to run, which must not
    // take the selection back.
    pumpMessages (50);
    EXPECT_EQ (tree.getFileTree().getSelectedFile(), other);
    tree.removeListener (&recorder);
}
