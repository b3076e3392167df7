// The banks tree in a real window, clicked with the real pointer (xdotool).

#include "gui/DisplaySupport.h"
#include "unit/support/TestSupport.h"

#include "lookandfeel/PluginWindowsLookAndFeel.h"
#include "presets_ui/PresetsBanksTreeComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
// Records every folder that bankSelected reports, in order, so the test can check that one click
// gives exactly one notification with the right folder.
struct BankRecorder : corvel::PresetsBanksTreeComponent::Listener
{
    void bankSelected (corvel::PresetsBanksTreeComponent&, const juce::File& folder) override { banks.add (folder); }
    juce::Array<juce::File> banks;
};
}

TEST (BanksTreeWindow, AClickChoosesABankAndALinkBackUpNeverOpens)
{
    ScopedTestFolders folders;
    const auto root = folders.root.getChildFile ("presets");
    ASSERT_TRUE (root.getChildFile ("Bank/Sub").createDirectory());
    ASSERT_TRUE (root.getChildFile ("Other").createDirectory());
    // Bank/up is a link to "..", which leads back to the presets root; the double click below
    // checks that the tree neither expands nor rescans this loop.
    ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile ("Bank/up"), "..", true));

    corvel::PluginWindowsLookAndFeel look;
    FocusedOwnerWindow window ({ 80, 80, 300, 300 });
    corvel::PresetsBanksTreeComponent tree (root, 2);
    tree.setLookAndFeel (&look);
    tree.getFileTree().setItemHeight (24);
    BankRecorder recorder;
    tree.addListener (&recorder);
    window.addAndMakeVisible (tree);
    tree.setBounds (10, 10, 280, 280);
    // The rows exist only once the scan has finished, so findItemFor would find nothing before
    // then.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.isShowing() && ! tree.isScanning(); }));
    pumpMessages (200);
    saveScreenshot ("banks-tree", tree.getScreenBounds());

    auto& view = tree.getFileTree();
    // Gives the screen point at the centre of a row; an absent row gives (0, 0), where the click
    // should make the following assertion fail.
    auto rowCentre = [&] (const char* path)
    {
        auto* item = view.findItemFor (root.getChildFile (path));
        return item != nullptr ? view.localPointToGlobal (item->getItemPosition (true).getCentre()) : juce::Point<int>();
    };

    ASSERT_TRUE (clickMouse (rowCentre ("Bank/Sub")));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! recorder.banks.isEmpty(); }));
    // Exactly one entry shows that a single click notified the listener once.
    EXPECT_EQ (recorder.banks, juce::Array<juce::File> ({ root.getChildFile ("Bank/Sub") }));
    EXPECT_EQ (tree.getSelectedFolder(), root.getChildFile ("Bank/Sub"));

    // A double click on the link back to the root selects it and opens nothing.
    const int rows = view.getNumRowsInTree();
    // Calls xdotool directly so that two clicks 80 ms apart land on the same spot and count as a
    // double click.
    ASSERT_TRUE (runXdotool ({ "mousemove", juce::String (rowCentre ("Bank/up").x), juce::String (rowCentre ("Bank/up").y),
                               "click", "--repeat", "2", "--delay", "80", "1" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.getSelectedFolder() == root.getChildFile ("Bank/up"); }));
    pumpMessages (200);
    // An unchanged row count means the link was not opened.
    EXPECT_EQ (view.getNumRowsInTree(), rows);
    EXPECT_FALSE (tree.isScanning());

    // Removes the wiring before the locals go out of scope, so the tree keeps no pointer to the
    // recorder or the look and feel.
    window.removeChildComponent (&tree);
    tree.removeListener (&recorder);
    tree.setLookAndFeel (nullptr);
}
