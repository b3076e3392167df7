// The save-preset window of the editor, as the header's "Save as..." opens it: the form, its
// panels, the create-bank panel, and what reaches the disk.

#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginWindowsHolder.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/CreateBankComponent.h"
#include "presets_ui/PresetWindowLayouts.h"
#include "presets_ui/SavePresetWindow.h"

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

using namespace shardex::test;
using Mode = corvel::SavePresetComponent::Mode;

namespace
{
/** A product instance with a user bank "Bank", its editor, and the save window shown. */
struct SaveWorld
{
    SaveWorld()
    {
        // The bank folder is made before anything starts, so the banks tree listed when the window
        // first shows already has it to choose. The result of the call is not checked, and every
        // test that needs the folder confirms it through choose().
        bank.createDirectory();
        world.start();
        // Dereferences world.processor, so this must follow world.start(); the editor it opens
        // owns the windows holder that every accessor below goes through.
        editor = std::make_unique<OpenEditor> (*world.processor);
        // Shown through the holder, the same call the tests use to show it again. The constructor
        // then waits for the dialog's banks tree to stop scanning, so no test begins while folders
        // are still being listed. The wait's result is not checked here.
        holder().showSaveWindow (window());
        pumpMessagesUntil ([this] { return ! dialog().getBanksTree().isScanning(); });
    }

    // Each accessor walks editor, holder, window and dialog anew on every call and keeps no
    // reference. It relies on editor having been set by the constructor.
    corvel::PluginWindowsHolder& holder() { return (*editor)->getWindowsHolder(); }
    corvel::SavePresetWindow& window() { return holder().getSavePresetWindow(); }
    corvel::SavePresetComponent& dialog() { return window().getDialog(); }
    corvel::PresetFileManager& manager() { return world.manager(); }
    // The tree's selected folder. It is juce::File() when nothing is selected, which the no-bank
    // test compares against.
    juce::File chosenBank() { return dialog().getBanksTree().getFileTree().getSelectedFile(); }

    bool choose (const juce::File& folder)
    {
        // selectFolder only starts the selection, which lands later on the message thread, so this
        // pumps until the tree reports that folder chosen. It is false if the tree refuses the
        // folder (pumping is then skipped) or if the selection never arrives.
        return dialog().getBanksTree().selectFolder (folder) && pumpMessagesUntil ([&] { return chosenBank() == folder; });
    }

    static void type (juce::TextEditor& editor, const juce::String& text)
    {
        // setText alone does not let the dialog react; the 20 pumped messages let listeners such
        // as the Save button's enabled state catch up before a test checks them.
        editor.setText (text);
        pumpMessages (20);
    }

    static void click (juce::Button& button)
    {
        // triggerClick posts the click: it has run once everything posted before the marker has.
        button.triggerClick();
        // Runs the posted click itself; the 20 messages after it give what the click posts in
        // turn, such as a save, a mode change or a panel's animation, a chance to run.
        runMessagesPostedSoFar();
        pumpMessages (20);
    }

    void fill (const juce::String& name, const juce::String& author, const juce::String& description)
    {
        // The three fields are typed in this order, each followed by its own pumping; an empty
        // string clears the field.
        type (dialog().getNameEditor(), name);
        type (dialog().getAuthorEditor(), author);
        type (dialog().getDescriptionEditor(), description);
    }

    /** Every file and folder below the user root, as paths from it. */
    juce::StringArray userFiles()
    {
        // Lists recursively from world.folders.userData, so paths look like the bank's full
        // relative path that the tests add to an expected copy.
        juce::StringArray paths;

        // Hidden files too: no name may make one.
        for (const auto& entry : juce::RangedDirectoryIterator (world.folders.userData, true, "*", juce::File::findFilesAndDirectories))
            paths.add (entry.getFile().getRelativePathFrom (world.folders.userData));

        // sort(false) sorts case-sensitively, so two listings with the same entries compare equal
        // whatever order the iterator returned them in.
        paths.sort (false);
        return paths;
    }

    EditorPresetWorld world;
    // Members are built in declaration order and this initializer reads world.user, so world must
    // stay declared above bank.
    const juce::File bank = world.user.getChildFile ("Bank");
    // Declared last, so it is destroyed first: the editor closes before the world and its
    // processor go.
    std::unique_ptr<OpenEditor> editor;
};

/** What a save of the current state writes, as the preset format has it. */
juce::String presetText (corvel::PluginProcessor& processor, corvel::PresetFileManager& manager, const juce::File& file,
                         const juce::String& author, const juce::String& description)
{
    // Builds the expected file the same way a save does: the processor's root element for that
    // file, the typed author and description as attributes, then each state manager's part.
    auto root = processor.createPresetRootElement (file);
    root->setAttribute ("author", author);
    root->setAttribute ("description", description);

    // A piece whose get() returns null is skipped, so only live state managers contribute, in the
    // manager's order.
    for (auto& piece : manager.getStateManagers())
        if (auto* alive = piece.get())
            alive->appendStateTo (*root);

    // JUCE's default text format writes \r\n line ends, which the first test also looks for in the
    // saved file.
    return root->toString();
}
}

TEST (SavePresetWindow, SavesIntoTheChosenBankWithAuthorAndDescriptionThenHides)
{
    SaveWorld w;
    ASSERT_TRUE (w.window().isVisible());
    // A bank must be chosen, or the save goes to the no-bank panel instead of the disk.
    ASSERT_TRUE (w.choose (w.bank));
    w.fill ("Lead", "Me", "Desc");
    ASSERT_TRUE (w.dialog().getSaveButton().isEnabled());

    w.click (w.dialog().getSaveButton());

    const auto lead = w.bank.getChildFile ("Lead.qzpreset");
    ASSERT_TRUE (lead.existsAsFile());
    // presetText is built after the save from the same processor state, so equality means the file
    // holds exactly the current state plus the typed author and description.
    EXPECT_EQ (lead.loadFileAsString(), presetText (*w.world.processor, w.manager(), lead, "Me", "Desc"));
    EXPECT_TRUE (lead.loadFileAsString().contains ("\r\n"));
    EXPECT_FALSE (w.window().isVisible());
    // The saved file becomes the preset in use: its path, a clean state, and the typed author and
    // description.
    EXPECT_EQ (w.manager().getCurrentPreset().getPath(), lead.getFullPathName());
    EXPECT_FALSE (w.manager().getCurrentPreset().isDirty());
    EXPECT_EQ (w.manager().getCurrentPreset().getPresetAuthor(), "Me");
    EXPECT_EQ (w.manager().getCurrentPreset().getPresetDescription(), "Desc");
    // The user list holds the new file without the test refreshing it.
    EXPECT_TRUE (w.manager().getLists().getUserList().contains (lead.getFullPathName()));
    // The dialog now remembers the bank it saved into.
    EXPECT_EQ (w.dialog().getCurrentFolder(), w.bank);

    // Shown again: the typed texts are still there.
    w.holder().showSaveWindow (w.window());
    EXPECT_EQ (w.dialog().getNameEditor().getText(), "Lead");
    EXPECT_EQ (w.dialog().getAuthorEditor().getText(), "Me");
    EXPECT_EQ (w.dialog().getDescriptionEditor().getText(), "Desc");
}

TEST (SavePresetWindow, AnExistingPresetIsReplacedOnlyAfterTheReplacePanel)
{
    SaveWorld w;
    ASSERT_TRUE (w.choose (w.bank));
    w.fill ("Lead", "Me", "Desc");
    w.click (w.dialog().getSaveButton());
    const auto lead = w.bank.getChildFile ("Lead.qzpreset");
    // Kept to prove that neither the question nor "cancel" touches the file.
    const auto first = lead.loadFileAsString();

    // The name field still holds "Lead", so this save targets the existing file; only the author
    // changes, so a replace shows in the file.
    w.holder().showSaveWindow (w.window());
    w.type (w.dialog().getAuthorEditor(), "Someone else");
    w.click (w.dialog().getSaveButton());
    // The existing file switches the dialog to the replace panel, with its own button in place of
    // Save.
    EXPECT_EQ (w.dialog().getMode(), Mode::replace);
    EXPECT_TRUE (w.dialog().getReplaceButton().isVisible());
    EXPECT_FALSE (w.dialog().getSaveButton().isVisible());
    // The file awaiting the answer is held by the dialog until "replace" or "cancel".
    EXPECT_EQ (w.dialog().getPendingFile(), lead);
    EXPECT_EQ (lead.loadFileAsString(), first) << "nothing written before the answer";

    // "cancel" goes back to the form; the file stays as it was.
    w.click (w.dialog().getReplaceCancelButton());
    EXPECT_EQ (w.dialog().getMode(), Mode::form);
    EXPECT_TRUE (w.window().isVisible());
    EXPECT_EQ (lead.loadFileAsString(), first);

    // Save goes back to the replace question, since the file still exists; "replace" then writes
    // and hides the window.
    w.click (w.dialog().getSaveButton());
    w.click (w.dialog().getReplaceButton());
    EXPECT_TRUE (lead.loadFileAsString().contains ("author=\"Someone else\""));
    EXPECT_FALSE (w.window().isVisible());
    // Hiding puts the dialog back on the form, ready for the next showing.
    EXPECT_EQ (w.dialog().getMode(), Mode::form);
}

TEST (SavePresetWindow, WithoutABankTheNoBankPanelShowsAndOkBringsBackTheForm)
{
    SaveWorld w;
    // Only a name is typed, enough to enable Save; author and description stay empty.
    w.fill ("Lead", "", "");
    // Snapshot before either case, to prove at the end that neither wrote a file.
    const auto before = w.userFiles();

    // The choice taken away, then a chosen bank removed behind the tree's back.
    auto nothingChosen = [&]
    {
        // Clears the tree's choice; the lambda is true only if the chosen bank then reads as
        // juce::File().
        w.dialog().getBanksTree().getFileTree().clearSelectedItems();
        return w.chosenBank() == juce::File();
    };
    // Chooses the bank and then deletes it on disk without rescanning, so the tree still shows it
    // chosen; true only if both steps worked.
    auto bankRemoved = [&] { return w.choose (w.bank) && w.bank.deleteRecursively(); };

    // Both preparations run on one world, the second after the first has returned to the form.
    for (auto& prepare : { std::function<bool()> (nothingChosen), std::function<bool()> (bankRemoved) })
    {
        ASSERT_TRUE (prepare());
        w.click (w.dialog().getSaveButton());
        EXPECT_EQ (w.dialog().getMode(), Mode::noBank);
        EXPECT_TRUE (w.dialog().getNoBankOkButton().isVisible());
        // The panel takes the tree's place; "OK" brings both the form and the tree back.
        EXPECT_FALSE (w.dialog().getBanksTree().isVisible());
        EXPECT_TRUE (w.window().isVisible());

        w.click (w.dialog().getNoBankOkButton());
        EXPECT_EQ (w.dialog().getMode(), Mode::form);
        EXPECT_TRUE (w.dialog().getBanksTree().isVisible());
    }

    auto after = w.userFiles();
    // The second case deleted the bank folder itself, so its path is added back: the lists then
    // match only if nothing else appeared or went.
    after.add ("Quenby/Shardex/presets/Bank");
    after.sort (false);
    EXPECT_EQ (after, before) << "nothing written";
}

TEST (SavePresetWindow, OpensOnTheUserBankOfThePresetInUseElseOnTheUserFolderSoAFirstSaveHasABank)
{
    // The preset in use (from the user folder, or "factory:"), a bank chosen at the window's
    // last showing, and where a save at once after the window shows goes, which the tree then
    // shows chosen ("": the user folder itself).
    struct Case { const char* current; const char* chosenBefore; const char* bank; };

    // Traces: "Bank/Cold" in use saves into Bank; "Top" in the user folder saves there even with
    // Other chosen before; a factory preset keeps the earlier choice (Other) or, with none, the
    // user folder; "Bank/Deep/Cold" saves into Bank/Deep over Other.
    for (auto c : { Case { "", nullptr, "" }, Case { "Bank/Cold", nullptr, "Bank" }, Case { "Top", "Other", "" },
                    Case { "factory:F/Init", nullptr, "" }, Case { "factory:F/Init", "Other", "Other" },
                    Case { "Bank/Deep/Cold", "Other", "Bank/Deep" } })
    {
        SaveWorld w;
        // Other is made in each fresh world, so a case can choose it before the window hides.
        ASSERT_TRUE (w.world.user.getChildFile ("Other").createDirectory());
        const juce::String current (c.current);

        if (c.chosenBefore != nullptr)
        {
            ASSERT_TRUE (w.choose (w.world.user.getChildFile (c.chosenBefore)));
        }

        // Hidden first, so the showing below is a new opening that picks its bank afresh.
        w.window().showWindow (false);

        if (current.isNotEmpty())
        {
            // For "factory:F/Init", fromFirstOccurrenceOf drops the prefix, giving F/Init.qzpreset
            // below the factory root; other names go below the user root.
            const auto preset = writePreset (current.startsWith ("factory:")
                                                 ? w.world.factory.getChildFile (current.fromFirstOccurrenceOf (":", false, false) + ".qzpreset")
                                                 : w.world.user.getChildFile (current + ".qzpreset"));
            w.manager().getCurrentPreset().loadPresetFile (preset, nullptr);
            ASSERT_EQ (w.manager().getCurrentPreset().getPath(), preset.getFullPathName());
        }

        // An empty bank in the table means the user folder itself.
        const auto bank = juce::String (c.bank).isEmpty() ? w.world.user : w.world.user.getChildFile (c.bank);
        w.holder().showSaveWindow (w.window());
        w.type (w.dialog().getNameEditor(), "First");
        // No bank is chosen here: the save goes wherever the window opened.
        w.click (w.dialog().getSaveButton());
        EXPECT_TRUE (bank.getChildFile ("First.qzpreset").existsAsFile()) << c.current;
        EXPECT_FALSE (w.window().isVisible()) << c.current;

        // The saved preset is the one in use now: its bank again, chosen in the tree.
        w.holder().showSaveWindow (w.window());
        auto& tree = w.dialog().getBanksTree();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! tree.isScanning() && tree.getPendingSelection() == nullptr; }));
        EXPECT_EQ (w.chosenBank(), bank) << c.current;
    }
}

TEST (SavePresetWindow, EverySaveAsOffersTheUserPresetInUseAndNothingOtherwise)
{
    // After "Alpha" was saved (and so became the preset in use), what is in use as "Save as..."
    // is asked for again, and the name it then offers ("": none, the placeholder shows). A name
    // offered for a factory preset would have Return and "replace" overwrite Alpha with that
    // sound. The window is asked again either after it was closed or while it was left open
    // with a name of the user's own typed in, which it keeps, with the host going to the
    // background and back, until the request.
    struct Case { const char* inUse; const char* offered; };

    // Two window states times six presets in use: twelve fresh worlds.
    for (bool leftOpen : { false, true })
        for (auto c : { Case { "Alpha", "Alpha" }, Case { "factory:F/Init", "" }, Case { "designers:D/Pad", "" },
                        Case { "Bank/Deep/Cold", "Cold" }, Case { "deleted", "" }, Case { "new instance", "" } })
        {
            SCOPED_TRACE (juce::String (c.inUse) + (leftOpen ? ", window left open" : ", window closed"));
            // Made before the world so the host counts as active; toggling it later hides and
            // shows the window as the host does.
            ScopedHostActive host (true);
            SaveWorld w;
            auto& name = w.dialog().getNameEditor();
            const juce::String inUse (c.inUse);

            // Every case but a new instance first saves Alpha, which becomes the preset in use.
            if (inUse != "new instance")
            {
                w.type (name, "Alpha");
                w.click (w.dialog().getSaveButton());
                ASSERT_EQ (w.manager().getCurrentPreset().getPath(), w.world.user.getChildFile ("Alpha.qzpreset").getFullPathName());
            }

            if (leftOpen)
            {
                // Shown again after the save hid it, with a name of the user's own typed in.
                w.holder().showSaveWindow (w.window());
                w.type (name, "Mine");
            }

            if (inUse == "deleted")
            {
                // Deleting the preset in use through the file operations leaves no path in use.
                ASSERT_TRUE (w.manager().getFileOperations().deletePreset (w.world.user.getChildFile ("Alpha.qzpreset")));
                ASSERT_EQ (w.manager().getCurrentPreset().getPath(), juce::String());
            }
            else if (inUse.contains (":") || inUse.contains ("/"))
            {
                // Factory, designers and "Bank/Deep/Cold" reach here. fromLastOccurrenceOf returns
                // the whole string when no ":" is found, so "Bank/Deep/Cold" becomes
                // user/Bank/Deep/Cold.qzpreset.
                const auto root = inUse.startsWith ("factory:") ? w.world.factory : inUse.startsWith ("designers:") ? w.world.designers : w.world.user;
                const auto preset = writePreset (root.getChildFile (inUse.fromLastOccurrenceOf (":", false, false) + ".qzpreset"));
                w.manager().getCurrentPreset().loadPresetFile (preset, nullptr);
                ASSERT_EQ (w.manager().getCurrentPreset().getPath(), preset.getFullPathName());
            }

            if (leftOpen)
            {
                // The host going to the background hides the open window, and coming back shows it
                // again, with the typed text kept.
                host.set (false);
                ASSERT_TRUE (pumpMessagesUntil ([&] { return ! w.window().isVisible(); }));
                host.set (true);
                ASSERT_TRUE (pumpMessagesUntil ([&] { return w.window().isVisible(); }));
                EXPECT_EQ (name.getText(), "Mine") << "a window left open keeps what was typed";
            }
            else
            {
                // The closed case hides the window so the request below opens it afresh.
                w.window().showWindow (false);
            }

            // The request that decides the offered name, in both cases.
            w.holder().showSaveWindow (w.window());
            EXPECT_EQ (name.getText(), c.offered);
            // The whole offered or kept text is selected, so typing replaces it.
            EXPECT_EQ (name.getHighlightedRegion(), juce::Range<int> (0, name.getTotalNumChars())) << "all of it selected";
            // Save is enabled exactly when the field is not empty.
            EXPECT_EQ (w.dialog().getSaveButton().isEnabled(), name.getText().isNotEmpty());

            // Return saves over nothing unless a name is offered or typed.
            const auto alpha = w.world.user.getChildFile ("Alpha.qzpreset");
            // For a new instance no Alpha exists and this reads as an empty string; it only has to
            // stay the same.
            const auto alphaText = alpha.loadFileAsString();
            name.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            pumpMessages (20);

            // Only the nothing-offered cases are checked: Return must leave the form up and Alpha
            // untouched.
            if (juce::String (c.offered).isEmpty())
            {
                EXPECT_EQ (w.dialog().getMode(), Mode::form);
                EXPECT_EQ (alpha.loadFileAsString(), alphaText);
            }
        }
}

TEST (SavePresetWindow, SaveIsDisabledWhileTheNameIsEmpty)
{
    SaveWorld w;
    ASSERT_TRUE (w.choose (w.bank));
    auto& save = w.dialog().getSaveButton();
    // A new window starts with an empty name, so Save is disabled.
    EXPECT_FALSE (save.isEnabled());

    w.type (w.dialog().getAuthorEditor(), "Me");
    EXPECT_FALSE (save.isEnabled()) << "an author is no name";
    w.type (w.dialog().getNameEditor(), "x");
    EXPECT_TRUE (save.isEnabled());
    w.type (w.dialog().getNameEditor(), "");
    EXPECT_FALSE (save.isEnabled());

    // A click on the disabled button, and return in the empty name field, save nothing.
    w.click (save);
    // Neither the disabled button nor Return in an empty field may save; the bank must still be
    // empty.
    w.dialog().getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (20);
    EXPECT_EQ (w.bank.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (w.window().isVisible());

    // Return in the name field saves as the button does.
    w.type (w.dialog().getNameEditor(), "By return");
    // Return in the name field goes the same way as the Save button: it writes and hides the
    // window.
    w.dialog().getNameEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (20);
    EXPECT_TRUE (w.bank.getChildFile ("By return.qzpreset").existsAsFile());
    EXPECT_FALSE (w.window().isVisible());
}

TEST (SavePresetWindow, TypedNamesNeverLeaveTheChosenBankNorMakeAHiddenFile)
{
    SaveWorld w;
    ASSERT_TRUE (w.choose (w.bank));

    const auto unusable = "It is not a usable preset or bank name.";
    // 80 euro signs are 240 bytes in UTF-8; 76 of them are 228. The 57 emoji kept from 70 are 4
    // bytes each, also 228.
    const auto euros = juce::String::repeatedString (juce::String::fromUTF8 ("\u20ac"), 80);
    const auto emoji = juce::String::repeatedString (juce::String::fromUTF8 ("\U0001f600"), 70);

    // Long names save under a name cut to fit, with their hidden temporary, in 255 bytes.
    struct Case { juce::String typed; juce::String saved; const char* reason; };
    // Traces: "../x" saves as x, "a/b" as ab, "..\\..\\y" as y and ".hidden" as hidden; ".", " ",
    // ".." and "/" leave nothing usable and must fail.
    const Case cases[] = { { "../x", "x", nullptr }, { "a/b", "ab", nullptr }, { ".", {}, unusable }, { " ", {}, unusable },
                           { "..", {}, unusable }, { "/", {}, unusable }, { "..\\..\\y", "y", nullptr },
                           { ".hidden", "hidden", nullptr }, { euros, euros.substring (0, 76), nullptr },
                           { emoji, emoji.substring (0, 57), nullptr } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto before = w.userFiles();
        // A successful save hides the window, so each case shows it again and chooses the bank
        // anew.
        w.holder().showSaveWindow (w.window());
        ASSERT_TRUE (w.choose (w.bank));
        w.fill (c.typed, "", "");
        w.click (w.dialog().getSaveButton());

        auto expected = before;

        if (c.reason == nullptr)
        {
            // A kept name adds exactly one file, below the chosen bank; anything else in the
            // listing fails the comparison.
            expected.add ("Quenby/Shardex/presets/Bank/" + c.saved + ".qzpreset");
            expected.sort (false);
            EXPECT_FALSE (w.window().isVisible());
        }
        else
        {
            EXPECT_EQ (w.dialog().getMode(), Mode::saveFailed) << "a name with nothing usable left saves nothing";
            EXPECT_TRUE (w.window().isVisible());
            EXPECT_TRUE (w.dialog().getFailureDetail().isVisible());
            EXPECT_EQ (w.dialog().getFailureDetail().getText(), c.reason);
        }

        // Compared whole, so a file written outside the bank or under a hidden name also fails.
        EXPECT_EQ (w.userFiles(), expected);
    }

    // Below a bank so deep that the name cannot fit in a path: the window says so.
    auto deep = w.bank.getChildFile ("Deep");

    // Adds child folders of up to 200 d's until the path reaches at least 3949 bytes. For example,
    // from 3800 bytes, left is 149, a 149-character child brings the path to 3950, and the loop
    // stops.
    for (int left; (left = 3950 - (int) deep.getFullPathName().getNumBytesAsUTF8() - 1) > 0;)
        deep = deep.getChildFile (juce::String::repeatedString ("d", juce::jmin (200, left)));

    // createDirectory makes the whole chain of folders in one call.
    ASSERT_TRUE (deep.createDirectory());
    w.holder().showSaveWindow (w.window());
    ASSERT_TRUE (w.choose (deep));
    // 200 characters plus ".qzpreset" after a path of about 3950 bytes, so the name cannot fit.
    w.fill (juce::String::repeatedString ("n", 200), "", "");
    w.click (w.dialog().getSaveButton());
    EXPECT_EQ (w.dialog().getMode(), Mode::saveFailed);
    EXPECT_EQ (w.dialog().getFailureDetail().getText(), "The name is too long.");

    // A save that fails for the disk gives the disk's reason in its place.
    w.click (w.dialog().getFailureOkButton());
    w.fill ("n", "", "");

    {
        // The folder is read-only only inside this block; it is writable again after the save
        // attempt.
        ScopedReadOnlyFolder readOnly (deep);
        w.click (w.dialog().getSaveButton());
    }

    EXPECT_EQ (w.dialog().getMode(), Mode::saveFailed);
    EXPECT_EQ (w.dialog().getFailureDetail().getText(), "The folder cannot be written.");
}

TEST (SavePresetWindow, AFailedSaveKeepsTheWindowOpenAndChangesNothing)
{
    SaveWorld w;
    // A preset in use with its own author and description and no unsaved changes, so any change
    // the failed save made would show.
    const auto kept = writePreset (w.bank.getChildFile ("Kept.qzpreset"));
    w.manager().getLists().refreshUserList();
    w.manager().getCurrentPreset().loadPresetFile (kept, nullptr);
    w.manager().getCurrentPreset().setPresetInfo ("Old author", "Old description");
    ASSERT_FALSE (w.manager().getCurrentPreset().isDirty());

    ASSERT_TRUE (w.choose (w.bank));
    w.fill ("Lead", "Me", "Desc");
    RecordingPresetListener heard;
    heard.listenTo (w.manager());
    // Cleared after subscribing, so only calls made by the save attempt are counted.
    heard.calls.clear();

    {
        ScopedReadOnlyFolder readOnly (w.bank);
        ASSERT_TRUE (readOnly.isReadOnly());
        w.click (w.dialog().getSaveButton());
    }

    // Pumped after the folder is writable again, so anything posted by the attempt is heard before
    // listening stops.
    pumpMessages (20);
    heard.stopListening();
    EXPECT_TRUE (w.window().isVisible());
    EXPECT_EQ (w.dialog().getMode(), Mode::saveFailed);
    EXPECT_TRUE (w.dialog().getFailureMessage().isVisible());
    EXPECT_FALSE (w.bank.getChildFile ("Lead.qzpreset").exists());
    EXPECT_EQ (w.manager().getCurrentPreset().getPresetAuthor(), "Old author");
    EXPECT_EQ (w.manager().getCurrentPreset().getPresetDescription(), "Old description");
    EXPECT_FALSE (w.manager().getCurrentPreset().isDirty());
    EXPECT_EQ (w.manager().getCurrentPreset().getPath(), kept.getFullPathName());
    // An empty list means the failed save sent the manager's listeners nothing at all.
    EXPECT_TRUE (heard.calls.isEmpty()) << heard.calls.joinIntoString (", ");

    // "OK": the form with the typed texts, ready to try again.
    w.click (w.dialog().getFailureOkButton());
    EXPECT_EQ (w.dialog().getMode(), Mode::form);
    // The typed name survives, so a second attempt needs no typing.
    EXPECT_EQ (w.dialog().getNameEditor().getText(), "Lead");
}

// A save that fails for the disk says why under the message and loses nothing: the preset it
// would replace stays byte for byte, and no temporary is left beside it.
TEST (SavePresetWindow, ASaveThatFailsForTheDiskSaysWhyAndLosesNothing)
{
    enum class Disk { full, readOnly, presetsFolderIsAFile, presetsFolderIsALoopOfLinks };
    struct Case { Disk disk; const char* reason; };
    const Case cases[] = { { Disk::full, "The disk is full." },
                           { Disk::readOnly, "The folder cannot be written." },
                           { Disk::presetsFolderIsAFile, "The presets folder is not a folder." },
                           { Disk::presetsFolderIsALoopOfLinks, "The folder cannot be reached." } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reason);
        SaveWorld w;
        ASSERT_TRUE (w.choose (w.bank));
        // Held in optionals so only the case's own guard exists, and it lasts until the end of the
        // iteration.
        std::optional<ScopedFullDisk> fullDisk;
        std::optional<ScopedReadOnlyFolder> readOnly;

        if (c.disk == Disk::full)
        {
            // Mounted on the bank before Kept is written, so Kept is written while there is room
            // and the disk is filled only afterwards.
            fullDisk.emplace (w.bank);
            ASSERT_TRUE (fullDisk->isMounted()) << "a full disk is mounted in a namespace of the test's own, as root";
        }

        // What must survive: the preset the save would replace, or the file in the presets
        // folder's place.
        auto kept = w.bank.getChildFile ("Kept.qzpreset");

        if (c.disk == Disk::presetsFolderIsAFile)
        {
            ASSERT_TRUE (w.world.user.deleteRecursively());
            // The user presets folder becomes a plain file, which is then what must survive
            // unchanged.
            kept = w.world.user;
            ASSERT_TRUE (kept.replaceWithText ("a file where the presets folder was"));
        }
        else
        {
            writePreset (kept);
        }

        const auto keptText = kept.loadFileAsString();

        if (c.disk == Disk::full)
        {
            ASSERT_TRUE (fullDisk->fill());
        }

        if (c.disk == Disk::readOnly)
        {
            readOnly.emplace (w.bank);
            ASSERT_TRUE (readOnly->isReadOnly());
        }

        // Moved aside while the window is open, two links to each other in its place.
        if (c.disk == Disk::presetsFolderIsALoopOfLinks)
        {
            // The user folder is moved to "presets aside", and two links pointing at each other
            // take its place, so the path can no longer be reached; kept now points at its moved
            // copy.
            const auto aside = w.world.user.getSiblingFile ("presets aside");
            const auto other = w.world.user.getSiblingFile ("presets loop");
            const auto relative = kept.getRelativePathFrom (w.world.user);
            ASSERT_TRUE (w.world.user.moveFileTo (aside));
            ASSERT_EQ (::symlink (other.getFullPathName().toRawUTF8(), w.world.user.getFullPathName().toRawUTF8()), 0);
            ASSERT_EQ (::symlink (w.world.user.getFullPathName().toRawUTF8(), other.getFullPathName().toRawUTF8()), 0);
            kept = aside.getChildFile (relative);
        }

        // The name Kept makes most cases ask to replace; the answer is given whenever the question
        // comes.
        w.fill ("Kept", "Me", "Desc");
        w.click (w.dialog().getSaveButton());

        if (w.dialog().getMode() == Mode::replace)
            w.click (w.dialog().getReplaceButton());

        EXPECT_EQ (w.dialog().getMode(), Mode::saveFailed);
        EXPECT_TRUE (w.window().isVisible());
        EXPECT_EQ (w.dialog().getFailureMessage().getText(), "The preset could not be saved.");
        EXPECT_EQ (w.dialog().getFailureDetail().getText(), c.reason);
        // The file the save would have replaced, or the file standing in the folder's place, is
        // unchanged byte for byte.
        EXPECT_EQ (kept.loadFileAsString(), keptText);

        juce::StringArray besideKept;

        // Hidden files too: the temporary is one.
        for (const auto& entry : juce::RangedDirectoryIterator (kept.getParentDirectory(), false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile().getFileName().containsIgnoreCase ("_temp"))
                besideKept.add (entry.getFile().getFileName());

        EXPECT_TRUE (besideKept.isEmpty()) << besideKept.joinIntoString (", ");
    }
}

TEST (SavePresetWindow, TheCreateBankPanelSlidesUpMakesALegalBankAndTheTreeSelectsIt)
{
    SaveWorld w;
    auto& dialog = w.dialog();
    auto& panel = dialog.getCreateBankPanel();
    // The panel heights below come from the layout functions, which read this look-and-feel.
    ASSERT_NE (dynamic_cast<corvel::CorvelLookAndFeel*> (&dialog.getLookAndFeel()), nullptr) << "laid out by the framework's layout";
    RecordingPresetListener heard;
    heard.listenTo (w.manager());
    heard.calls.clear();

    // Closed, the panel is zero high, and Create waits for a name.
    EXPECT_EQ (panel.getHeight(), 0);
    EXPECT_FALSE (panel.getCreateButton().isEnabled());
    ASSERT_TRUE (w.choose (w.bank));
    w.click (dialog.getNewBankButton());
    EXPECT_TRUE (dialog.getAnimator().isAnimating (&panel));
    // The slide ends on a full-width strip at the bottom of the dialog, at the layout's height.
    EXPECT_EQ (dialog.getAnimator().getComponentDestination (&panel),
               juce::Rectangle<int> (0, dialog.getHeight() - corvel::getCreateBankPanelHeight (dialog), dialog.getWidth(),
                                     corvel::getCreateBankPanelHeight (dialog)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! dialog.getAnimator().isAnimating (&panel); }));
    EXPECT_EQ (panel.getHeight(), corvel::getCreateBankPanelHeight (dialog));
    EXPECT_TRUE (panel.isVisible());

    // A resize keeps it open at the layout's height for the new size.
    w.window().setSize (w.window().getWidth() + 40, w.window().getHeight() + 60);
    EXPECT_EQ (panel.getHeight(), corvel::getCreateBankPanelHeight (dialog));
    EXPECT_EQ (panel.getBottom(), dialog.getHeight());

    // The slash and the colon are dropped, so the bank is made as MyBank1 below the chosen bank.
    w.type (panel.getBankNameEditor(), "My/Bank:1");
    EXPECT_TRUE (panel.getCreateButton().isEnabled());
    w.click (panel.getCreateButton());

    const auto made = w.bank.getChildFile ("MyBank1");
    EXPECT_TRUE (made.isDirectory());
    // The manager's listeners hear of the new bank as a call recorded as "L:bank".
    EXPECT_TRUE (heard.calls.contains ("L:bank")) << heard.calls.joinIntoString (", ");
    EXPECT_EQ (dialog.getCurrentFolder(), made);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return w.chosenBank() == made; })) << "the tree selects the new bank";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! dialog.getAnimator().isAnimating (&panel); }));
    EXPECT_EQ (panel.getHeight(), 0) << "the panel slid back";
    EXPECT_FALSE (panel.isVisible());

    // With nothing chosen the bank goes straight into the user folder; "cancel" only slides back.
    // The tree first finishes listing the new bank and selecting it: a selection still under
    // way would come back over one cleared meanwhile.
    auto& banks = dialog.getBanksTree();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! banks.isScanning() && banks.getPendingSelection() == nullptr; }));
    // With nothing chosen, the next bank goes into the user folder itself.
    banks.getFileTree().clearSelectedItems();
    w.click (dialog.getNewBankButton());
    w.type (panel.getBankNameEditor(), "Top");
    w.click (panel.getCreateButton());
    EXPECT_TRUE (w.world.user.getChildFile ("Top").isDirectory());

    w.click (dialog.getNewBankButton());
    w.type (panel.getBankNameEditor(), "Never");
    // "cancel" slides the panel back and makes nothing.
    w.click (panel.getCancelButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! dialog.getAnimator().isAnimating (&panel); }));
    EXPECT_FALSE (w.world.user.getChildFile ("Never").exists());
    EXPECT_EQ (panel.getHeight(), 0);

    // Hiding the window collapses an open panel at once.
    w.click (dialog.getNewBankButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! dialog.getAnimator().isAnimating (&panel); }));
    // No pumping between: hiding collapses the panel at once, not by animation.
    w.window().showWindow (false);
    EXPECT_EQ (panel.getHeight(), 0);
    heard.stopListening();
}

TEST (SavePresetWindow, HostileBankNamesMakeNothingOutsideTheChosenBank)
{
    SaveWorld w;
    auto& panel = w.dialog().getCreateBankPanel();
    ASSERT_TRUE (w.choose (w.bank));

    // 128 euro signs are 384 bytes; the 76 kept are 228.
    const auto euros = juce::String::repeatedString (juce::String::fromUTF8 ("\u20ac"), 128);

    struct Case { juce::String typed; juce::String made; };
    // The same names as for presets: a dropped separator leaves a usable name, and a name with
    // nothing usable left makes no bank.
    const Case cases[] = { { "../x", "x" }, { "a/b", "ab" }, { ".", {} }, { " ", {} }, { "..", {} }, { "/", {} },
                           { euros, euros.substring (0, 76) } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto before = w.userFiles();
        w.click (w.dialog().getNewBankButton());
        // The panel has finished sliding before the name is typed.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! w.dialog().getAnimator().isAnimating (&panel); }));
        w.type (panel.getBankNameEditor(), c.typed);
        w.click (panel.getCreateButton());

        auto expected = before;

        if (c.made.isNotEmpty())
        {
            expected.add ("Quenby/Shardex/presets/Bank/" + c.made);
            expected.sort (false);
            EXPECT_FALSE (panel.isShowingReason());
        }
        else
        {
            // The panel stays open, twice as high, saying why above the name.
            EXPECT_EQ (panel.getReasonLabel().getText(), "It is not a usable preset or bank name.");
            EXPECT_TRUE (panel.getReasonLabel().isVisible());
            ASSERT_TRUE (pumpMessagesUntil ([&] { return ! w.dialog().getAnimator().isAnimating (&panel); }));
            EXPECT_TRUE (panel.isVisible());
            // Twice the one-row height leaves room for the reason above the name field.
            EXPECT_EQ (panel.getHeight(), 2 * corvel::getCreateBankPanelHeight (w.dialog()));
            EXPECT_TRUE (panel.getLocalBounds().contains (panel.getReasonLabel().getBounds()));
            EXPECT_LE (panel.getReasonLabel().getBottom(), panel.getBankNameEditor().getY());

            // Mending the name takes the reason away, and the panel back to one row.
            w.type (panel.getBankNameEditor(), "Mended");
            EXPECT_FALSE (panel.isShowingReason());
            EXPECT_FALSE (panel.getReasonLabel().isVisible());
            ASSERT_TRUE (pumpMessagesUntil ([&] { return ! w.dialog().getAnimator().isAnimating (&panel); }));
            EXPECT_EQ (panel.getHeight(), corvel::getCreateBankPanelHeight (w.dialog()));
            w.click (panel.getCancelButton());
        }

        // Compared whole: exactly one new bank, or nothing.
        EXPECT_EQ (w.userFiles(), expected);
        // The next bank goes into the chosen one again.
        ASSERT_TRUE (w.choose (w.bank));
    }
}

TEST (SavePresetWindow, ABankLinkedInFromOutsideIsListedButTheWindowSaysItIsReadOnly)
{
    SaveWorld w;
    // A folder outside the user presets, holding one preset.
    const auto elsewhere = w.world.folders.root.getChildFile ("elsewhere");
    const auto kept = writePreset (elsewhere.getChildFile ("Kept.qzpreset"));
    const auto keptText = kept.loadFileAsString();
    const auto linked = w.world.user.getChildFile ("Linked");
    // A link inside the user folder makes that outside folder show as a bank; the rescan lists it.
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), linked.getFullPathName().toRawUTF8()), 0);
    w.dialog().getBanksTree().rescan();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! w.dialog().getBanksTree().isScanning(); }));
    const auto reason = "A bank linked in from another folder is read only.";

    // A new name, and the name of the preset there: refused before any replace question.
    for (auto* name : { "Lead", "Kept" })
    {
        SCOPED_TRACE (name);
        w.holder().showSaveWindow (w.window());
        ASSERT_TRUE (w.choose (linked));
        w.fill (name, "", "");
        // Refused for the link itself, before the replace question that Kept would otherwise
        // raise.
        w.click (w.dialog().getSaveButton());
        EXPECT_EQ (w.dialog().getMode(), Mode::saveFailed);
        EXPECT_EQ (w.dialog().getFailureDetail().getText(), reason);
    }

    // A bank made in it: the panel stays open, saying why.
    w.click (w.dialog().getFailureOkButton());
    auto& panel = w.dialog().getCreateBankPanel();
    w.click (w.dialog().getNewBankButton());
    w.type (panel.getBankNameEditor(), "Sub");
    w.click (panel.getCreateButton());
    EXPECT_EQ (panel.getReasonLabel().getText(), reason);
    EXPECT_TRUE (panel.isVisible());

    // One entry: the outside folder gained neither a preset nor the Sub bank.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_EQ (kept.loadFileAsString(), keptText);
}

TEST (SavePresetWindow, ShowingOrHidingBringsBackTheForm)
{
    SaveWorld w;
    w.fill ("Lead", "", "");
    // With nothing chosen, Save leads to the no-bank panel.
    w.dialog().getBanksTree().getFileTree().clearSelectedItems();
    w.click (w.dialog().getSaveButton());
    ASSERT_EQ (w.dialog().getMode(), Mode::noBank);

    // Hiding from any panel brings back the form: name field shown, panel button hidden.
    w.window().showWindow (false);
    EXPECT_EQ (w.dialog().getMode(), Mode::form);
    EXPECT_TRUE (w.dialog().getNameEditor().isVisible());
    EXPECT_FALSE (w.dialog().getNoBankOkButton().isVisible());

    // "cancel" of the form hides the window and saves nothing.
    w.holder().showSaveWindow (w.window());
    ASSERT_TRUE (w.window().isVisible());
    // The form's "cancel" hides the window and writes nothing into the bank.
    w.click (w.dialog().getCancelButton());
    EXPECT_FALSE (w.window().isVisible());
    EXPECT_EQ (w.bank.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (SavePresetWindow, TheMidiMapWindowSavesMapsOfItsOwnManager)
{
    SaveWorld w;
    auto* maps = w.world.processor->getMidiMapManager();
    ASSERT_NE (maps, nullptr);
    auto& window = w.holder().getSaveMidiPresetWindow();
    auto& dialog = window.getDialog();
    // The MIDI window's tree is rooted at the map manager's user folder, not the presets one.
    EXPECT_EQ (dialog.getBanksTree().getRoot(), maps->getRoots().user);

    ASSERT_TRUE (maps->getRoots().user.getChildFile ("Live").createDirectory());
    w.holder().showSaveWindow (window);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! dialog.getBanksTree().isScanning(); }));
    ASSERT_TRUE (dialog.getBanksTree().selectFolder (maps->getRoots().user.getChildFile ("Live")));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.getBanksTree().getFileTree().getSelectedFile() == maps->getRoots().user.getChildFile ("Live"); }));
    // The static helpers work on any dialog, here the MIDI window's.
    SaveWorld::type (dialog.getNameEditor(), "Faders");
    SaveWorld::click (dialog.getSaveButton());

    // The file takes the map manager's own extension, below the chosen Live folder.
    const auto map = maps->getRoots().user.getChildFile ("Live/Faders" + maps->getRoots().extension);
    EXPECT_TRUE (map.existsAsFile());
    EXPECT_EQ (maps->getCurrentPreset().getPath(), map.getFullPathName());
    EXPECT_FALSE (window.isVisible());
    // The save went through the map manager only; the presets manager has no preset in use.
    EXPECT_EQ (w.manager().getCurrentPreset().getPath(), juce::String()) << "the presets manager saved nothing";
}
