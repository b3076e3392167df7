/*
 * Exercises the preset table of a preset browser: search filtering, which context-menu items are
 * enabled, loading on click or Return, renaming with a refusal note, deleting to the Trash,
 * setting the default preset, revealing a bank folder, and listener dispatch. Each test builds a
 * fresh BrowserWorld holding preset files and a manager, then a TableOwner that hosts the table
 * against that manager. Rows are read through owner.shown() as "Bank/Name" strings, and cells
 * through owner.cell, where column 1 is the bank cell. After the model's search text changes,
 * refreshContent must run before the rows reflect it.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetBrowserTestSupport.h"

#include "controls/NoticeWindow.h"
#include "core/platform/Platform.h"
#include "editor/PluginHeaderComponent.h"
#include "presets_ui/RecentPresetsTableComponent.h"
#include "presets_ui/RenameRefusalNote.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using corvel::PresetsTable;

TEST (PresetsTable, TheSearchKeepsRowsWhoseNameOrBankHoldsTheTextInAnyCase)
{
    BrowserWorld world;
    TableOwner owner (world.manager());
    auto& model = owner.table.getModel();

    struct Case { const char* search; const char* rows; };

    // "moon" and "MOON" both match the MoonBank bank and the Full Moon name, and an empty search
    // lists all five rows in their order. "nk/w" matches nothing although "Bank/Warm" holds it, so
    // bank and name are matched one by one, never as their joined form.
    for (auto c : { Case { "moon", "MoonBank/x,Other/Full Moon" }, Case { "MOON", "MoonBank/x,Other/Full Moon" },
                    Case { "", "Bank/Cold,Bank/Warm,MoonBank/x,Other/Full Moon,F/Init" }, Case { "nk/w", "" } })
    {
        model.setSearchText (c.search);
        // Without this refresh the list box would still show the rows of the previous search.
        owner.table.refreshContent();
        EXPECT_EQ (owner.shown().joinIntoString (","), c.rows) << c.search;
    }

    // A search that hides the selected row leaves none selected, and clearing it selects none.
    model.setSearchText ({});
    owner.table.refreshContent();
    // Asserted, because every later check here needs a selected row to exist.
    ASSERT_TRUE (owner.table.selectPath (world.warm.getFullPathName()));
    EXPECT_EQ (owner.table.getSelectedPath(), world.warm.getFullPathName());
    model.setSearchText ("moon");
    owner.table.refreshContent();
    // "moon" hides Warm, so its selection is dropped rather than moved to another row.
    EXPECT_EQ (owner.table.getListBox().getNumSelectedRows(), 0);
    EXPECT_TRUE (owner.table.getSelectedPath().isEmpty());
    model.setSearchText ({});
    owner.table.refreshContent();
    // Clearing the search brings Warm back but does not restore its old selection.
    EXPECT_EQ (owner.table.getListBox().getNumSelectedRows(), 0);

    // A selection that stays listed stays selected, at its new row.
    owner.table.selectPath (world.fullMoon.getFullPathName());
    model.setSearchText ("o");
    owner.table.refreshContent();
    // "o" keeps Full Moon listed but at a different index, so the check maps the selected row back
    // to a path instead of comparing indices.
    EXPECT_EQ (model.getPath (owner.table.getListBox().getSelectedRow()), world.fullMoon.getFullPathName());
}

TEST (PresetsTable, FactoryPresetsCanNeitherBeRenamedNorDeleted)
{
    BrowserWorld world;
    TableOwner owner (world.manager());
    // Bytes taken up front prove that no refused operation below wrote to the factory file.
    const auto bytes = world.init.loadFileAsString();

    // Describes the menu built for one path as text, skipping separators and marking disabled
    // items.
    auto enabledItems = [&] (const juce::File& preset)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator it (owner.table.buildContextMenu (preset.getFullPathName())); it.next();)
            if (! it.getItem().isSeparator)
                items.add (it.getItem().text + (it.getItem().isEnabled ? "" : " (disabled)"));

        return items.joinIntoString (", ");
    };

    EXPECT_EQ (enabledItems (world.init),
               "Rename (disabled), Delete (disabled), Set as default Preset, Reveal in the finder");
    EXPECT_EQ (enabledItems (world.cold), "Rename, Delete, Set as default Preset, Reveal in the finder");
    // Double-click editing of the name cell is the rename route, so it must be off for a factory
    // preset.
    EXPECT_FALSE (owner.cell (world.init)->isEditableOnDoubleClick());
    EXPECT_TRUE (owner.cell (world.cold)->isEditableOnDoubleClick());

    // The table and the manager refuse them all the same.
    PresetsTable::contextMenuResult (PresetsTable::deleteItem, &owner.table, world.init.getFullPathName());
    // The refusal holds at each level: the table's rename helper, the manager's rename, and the
    // manager's delete.
    EXPECT_FALSE (PresetsTable::renamePresetFile (world.manager().getRoots(), world.manager().getFileOperations(), world.init, "Other"));
    EXPECT_FALSE (world.manager().getFileOperations().renamePreset (world.init, "Other"));
    EXPECT_FALSE (world.manager().getFileOperations().deletePreset (world.init));
    EXPECT_EQ (world.init.loadFileAsString(), bytes);
    EXPECT_TRUE (owner.shown().contains ("F/Init"));
    // A refused factory delete is silent: no failure notice is raised, unlike the Trash failure
    // tested further down.
    EXPECT_EQ (owner.table.getDeleteFailureNotice(), nullptr);

    // Items three quarters of a row high, halves to the even neighbour.
    for (auto [row, item] : { std::pair { 20, 15 }, { 22, 16 }, { 26, 20 } })
    {
        owner.table.getListBox().setRowHeight (row);
        // Worked numbers: 20 × 3/4 = 15 exactly, 22 gives 16.5 and becomes 16, 26 gives 19.5 and
        // becomes 20, so halves go to the even integer.
        EXPECT_EQ (owner.table.getContextMenuItemHeight(), item) << row;
    }
}

TEST (PresetsTable, AClickOrReturnLoadsThePresetAsOneUndoStep)
{
    BrowserWorld world;
    TableOwner owner (world.manager());
    // Baseline count, so each load can be checked as exactly one added step.
    const auto stepsBefore = world.undoSteps();

    auto* name = owner.cell (world.cold);
    ASSERT_NE (name, nullptr);
    // pressOn builds a mouse event on the cell; a press on the model loads Cold, whose dry value
    // is -20.
    owner.table.getModel().mouseDown (pressOn (*name));
    EXPECT_EQ (world.manager().getCurrentPreset().getPath(), world.cold.getFullPathName());
    EXPECT_EQ (world.value ("dry"), -20.0f);
    EXPECT_EQ (world.undoSteps(), stepsBefore + 1);
    EXPECT_EQ (owner.table.getSelectedPath(), world.cold.getFullPathName());

    // The current preset, still clean, is not loaded again: no step.
    owner.table.getModel().mouseDown (pressOn (*owner.cell (world.cold, 1)));
    EXPECT_EQ (world.undoSteps(), stepsBefore + 1);

    // Return on the selected row loads it.
    owner.table.selectPath (world.fullMoon.getFullPathName());
    // returnKeyPressed takes a row index, here the row that selectPath just chose.
    owner.table.getModel().returnKeyPressed (owner.table.getListBox().getSelectedRow());
    EXPECT_EQ (world.manager().getCurrentPreset().getPath(), world.fullMoon.getFullPathName());
    EXPECT_EQ (world.undoSteps(), stepsBefore + 2);
}

TEST (PresetsTable, ARenameTakesTheTypedNameAsOneLegalNameBesideTheOldFileOrSaysWhyNot)
{
    // A refused name shows the old one again, with a note under it that says why.
    struct Case { const char* typed; const char* renamedTo; const char* why = ""; };
    // The exact note texts a refused rename must show.
    const auto taken = "A preset with this name already exists!", unusable = "It is not a usable preset or bank name.";

    // Cases: "Warm2" renames. "Cold" clashes with an existing file. "" and ".." are unusable. "
    // Warm/ " leaves the file as it is and shows no note. Separators are dropped, so "../x"
    // becomes "x", "/srv/x" becomes "srvx" and "a/b" becomes "ab", while the dot in "a.b" is kept.
    for (auto c : { Case { "Warm2", "Warm2" }, Case { "Cold", nullptr, taken }, Case { "", nullptr, unusable },
                    Case { "..", nullptr, unusable }, Case { " Warm/ ", nullptr }, Case { "../x", "x" },
                    Case { "/srv/x", "srvx" }, Case { "a/b", "ab" }, Case { "a.b", "a.b" } })
    {
        // A fresh world per case, because a successful rename moves files that later cases rely
        // on.
        BrowserWorld world;
        auto& manager = world.manager();
        manager.getCurrentPreset().loadPresetFile (world.cold, nullptr);
        // Loading Cold, then Warm leaves Warm current and the recent list ordered Warm, Cold.
        manager.getCurrentPreset().loadPresetFile (world.warm, nullptr);
        TableOwner owner (manager);
        const auto warmBytes = world.warm.loadFileAsString(), coldBytes = world.cold.loadFileAsString();
        const auto rowsBefore = owner.shown();

        auto* name = owner.cell (world.warm);
        ASSERT_NE (name, nullptr);
        // Setting the text with synchronous notification commits it as a typed edit, so the rename
        // runs before the next line.
        name->setText (c.typed, juce::sendNotificationSync);

        const auto renamed = world.warm.getSiblingFile (juce::String (c.renamedTo) + ".qzpreset");
        const auto* note = owner.table.getModel().getRenameRefusalNote();
        // The note may never have been created, or it may be hidden; both count as no text.
        EXPECT_EQ (note != nullptr && note->isVisible() ? note->getText() : juce::String(), c.why) << c.typed;

        if (note != nullptr && note->isVisible())
        {
            // Under the name, in the table.
            const auto cell = owner.cell (world.warm);
            // Converts the cell's bounds into table coordinates, so they can be compared with the
            // note's bounds.
            const auto cellInTable = owner.table.getLocalArea (cell, cell->getLocalBounds());
            EXPECT_EQ (note->getParentComponent(), &owner.table);
            // The note sits directly under the name cell, starts at or left of the cell's x while
            // reaching past it, and fits inside the table.
            EXPECT_EQ (note->getY(), cellInTable.getBottom()) << c.typed;
            EXPECT_TRUE (note->getX() <= cellInTable.getX() && note->getRight() > cellInTable.getX()) << c.typed;
            EXPECT_TRUE (owner.table.getLocalBounds().contains (note->getBounds())) << c.typed;
        }

        if (c.renamedTo == nullptr)
        {
            EXPECT_TRUE (world.warm.existsAsFile()) << c.typed;
            EXPECT_EQ (world.cold.loadFileAsString(), coldBytes) << c.typed;
            EXPECT_EQ (owner.shown(), rowsBefore) << c.typed;
            // After a refusal the label reverts to the old name.
            EXPECT_EQ (owner.cell (world.warm)->getText(), "Warm") << "the old name shows again";
            EXPECT_EQ (manager.getCurrentPreset().getPath(), world.warm.getFullPathName());
            continue;
        }

        EXPECT_FALSE (world.warm.exists()) << c.typed;
        // The content moves unchanged, and the untouched sibling keeps its bytes.
        EXPECT_EQ (renamed.loadFileAsString(), warmBytes) << c.typed;
        EXPECT_EQ (world.cold.loadFileAsString(), coldBytes) << c.typed;
        EXPECT_TRUE (owner.shown().contains ("Bank/" + juce::String (c.renamedTo))) << c.typed;
        EXPECT_EQ (owner.cell (renamed)->getText(), c.renamedTo);
        // The recent list keeps its order, with the new name in Warm's place ahead of Cold.
        EXPECT_EQ (fileNames (manager.getLists().getRecentList()).joinIntoString (","), juce::String (c.renamedTo) + ",Cold");
        EXPECT_EQ (manager.getCurrentPreset().getPath(), renamed.getFullPathName());
        EXPECT_TRUE (manager.getLists().getUserList().contains (renamed.getFullPathName()));
    }
}

TEST (PresetsTable, RenamingTheCurrentEditedPresetKeepsItsStateAndDirtyFlagUnderTheNewName)
{
    BrowserWorld world;
    auto& manager = world.manager();
    // What a host was told at creation.
    const auto programs = [&world]
    {
        juce::StringArray names;

        for (int i = 0; i < world.processor->getNumPrograms(); ++i)
            names.add (world.processor->getProgramName (i));

        return names.joinIntoString (",");
    };
    // Captured before the editor opens and before the rename.
    const auto told = programs();
    OpenEditor editor (*world.processor);
    auto& header = editor->getHeader();
    manager.getCurrentPreset().loadPresetFile (world.warm, nullptr);
    world.set ("dry", -3.0f);
    // The dirty flag is set asynchronously, so messages are pumped until it is seen; the header
    // then marks the name with " *".
    ASSERT_TRUE (pumpMessagesUntil ([&] { return manager.getCurrentPreset().getDirtyTracker().presetDirty.load(); }));
    ASSERT_EQ (header.getShownPresetName(), "Warm *");
    const auto stepsBefore = world.undoSteps();

    TableOwner owner (manager);
    // Renames the current preset while it holds unsaved changes.
    owner.cell (world.warm)->setText ("Hot", juce::sendNotificationSync);

    const auto hot = world.warm.getSiblingFile ("Hot.qzpreset");
    EXPECT_TRUE (hot.existsAsFile());
    EXPECT_EQ (manager.getCurrentPreset().getPath(), hot.getFullPathName());
    // The dirty flag and the edited value survive, and no undo step is added, because the preset
    // is not reloaded from disk.
    EXPECT_TRUE (manager.getCurrentPreset().getDirtyTracker().presetDirty);
    EXPECT_NEAR (world.value ("dry"), -3.0f, 1.0e-4f);
    EXPECT_EQ (world.undoSteps(), stepsBefore);
    EXPECT_EQ (header.getShownPresetName(), "Hot *");
    // The host's programs keep their names for the instance's life.
    EXPECT_EQ (programs(), told);
    // The program list still names Warm after the file became Hot.
    EXPECT_TRUE (told.contains ("Warm")) << told;
}

TEST (PresetsTable, DeletingFromTheMenuTrashesTheUserPresetOrTellsWhyItStays)
{
    BrowserWorld world;
    auto& manager = world.manager();
    manager.getCurrentPreset().loadPresetFile (world.cold, nullptr);
    manager.getCurrentPreset().loadPresetFile (world.warm, nullptr);
    TableOwner owner (manager);
    // A recent-presets tab is built on the same manager, so the test can check that a delete
    // reaches it too.
    corvel::RecentPresetsTableComponent recent (manager);

    // A Trash that cannot be made: the preset stays, listed, and the user is told.
    auto trash = corvel::platform::getTrashFolder();
    trash.createDirectory();
    trash.getChildFile ("files").replaceWithText ("in the way");
    PresetsTable::contextMenuResult (PresetsTable::deleteItem, &owner.table, world.cold.getFullPathName());

    EXPECT_TRUE (world.cold.existsAsFile());
    EXPECT_TRUE (owner.shown().contains ("Bank/Cold"));
    EXPECT_TRUE (recent.getRecentFiles().contains (world.cold.getFullPathName()));
    ASSERT_NE (owner.table.getDeleteFailureNotice(), nullptr);
    // A failed delete leaves the preset listed everywhere and raises a notice with this text.
    EXPECT_EQ (owner.table.getDeleteFailureNotice()->getMessage(), "The preset could not be deleted.");

    // Once the Trash can be made, the preset goes from the table and the recent tab; the
    // current preset stays.
    trash.deleteRecursively();
    PresetsTable::contextMenuResult (PresetsTable::deleteItem, &owner.table, world.cold.getFullPathName());
    EXPECT_FALSE (world.cold.exists());
    // The preset lands under the Trash's files folder instead of being removed outright.
    EXPECT_TRUE (trash.getChildFile ("files/Cold.qzpreset").existsAsFile());
    EXPECT_FALSE (owner.shown().contains ("Bank/Cold"));
    // Cold drops out of the recent tab and only Warm remains; the current preset is untouched.
    EXPECT_EQ (fileNames (recent.getRecentFiles()).joinIntoString (","), "Warm");
    EXPECT_EQ (manager.getCurrentPreset().getPath(), world.warm.getFullPathName());
}

TEST (PresetsTable, TheMenuSetsTheDefaultPresetAndOpensTheBankAsOneArgument)
{
    BrowserWorld world;
    // A directory name in shell command-substitution form; the reveal must pass it as data and
    // never run it.
    auto odd = writePreset (world.user.getChildFile ("$(touch x)/odd.qzpreset"));
    // The user list is refreshed so the table lists the new preset.
    world.manager().getLists().refreshUserList();
    TableOwner owner (world.manager());

    PresetsTable::contextMenuResult (PresetsTable::setAsDefaultItem, &owner.table, world.init.getFullPathName());
    // The choice is read back from the processor's settings file.
    EXPECT_EQ (corvel::PresetFileOperations::getDefaultPreset (world.processor->getSettings().getFile(), "PARAMS"),
               world.init.getFullPathName());

    juce::Array<juce::StringArray> launched;
    // The hook records each argument list instead of launching anything, and returns true to
    // report success.
    corvel::platform::setLauncherForTests ([&launched] (const juce::StringArray& args) { launched.add (args); return true; });
    PresetsTable::contextMenuResult (PresetsTable::revealItem, &owner.table, odd.getFullPathName());
    // Clears the hook with an empty function, so later tests launch normally.
    corvel::platform::setLauncherForTests ({});

    ASSERT_EQ (launched.size(), 1);
    // One launch with two arguments: the opener and the bank folder, not the preset file.
    EXPECT_EQ (launched[0], juce::StringArray ("xdg-open", odd.getParentDirectory().getFullPathName()));
    EXPECT_FALSE (odd.getSiblingFile ("x").exists());
    // No "x" appears beside the preset or in the working directory, so nothing in the path was
    // run.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("x").exists());

    // A menu answer for a table that is gone is dropped.
    PresetsTable::contextMenuResult (PresetsTable::deleteItem, nullptr, world.cold.getFullPathName());
    EXPECT_TRUE (world.cold.existsAsFile());
}

TEST (PresetsTable, HoveredCellsLightUpAndRowEventsReachTheListenersLastAddedFirst)
{
    BrowserWorld world;
    TableOwner owner (world.manager());
    auto& model = owner.table.getModel();

    struct Recorder : corvel::PresetsTableListener
    {
        // Logs each event as "name event file-stem" into a shared array, so the order across
        // listeners can be checked.
        Recorder (juce::StringArray& l, juce::String n) : log (l), name (std::move (n)) {}
        void add (const juce::String& what, const juce::String& path) { log.add (name + " " + what + " " + juce::File (path).getFileNameWithoutExtension()); }
        void rowDoubleClicked (const juce::MouseEvent&, PresetsTable*, const juce::String& p) override { add ("double", p); }
        void rowClicked (const juce::MouseEvent&, PresetsTable*, const juce::String& p) override { add ("click", p); }
        void returnKeyPressed (PresetsTable*, const juce::String& p) override { add ("return", p); }
        void selectionChanged (PresetsTable*, const juce::String& p) override { add ("selected", p); }
        void rowRenamed (PresetsTable*, const juce::String& p, const juce::String& n) override { add ("renamed " + n, p); }
        void rowHovered (const juce::MouseEvent&, PresetsTable*, const juce::String& p) override { add ("hover", p); }
        void rowHoverEnded (const juce::MouseEvent&, PresetsTable*, const juce::String& p) override { add ("left", p); }

        juce::StringArray& log;
        juce::String name;
    };

    juce::StringArray log;
    Recorder first (log, "A"), second (log, "B");
    model.addListener (&first);
    model.addListener (&second);
    // Adding first again has no effect: the log shows A once per event, and B before A.
    model.addListener (&first);

    auto* name = owner.cell (world.moon);
    auto* bank = owner.cell (world.moon, 1);
    // Entering the bank cell lights the name cell of the same row, so hover applies to the whole
    // row.
    model.mouseEnter (pressOn (*bank));
    EXPECT_EQ (name->findColour (juce::Label::backgroundColourId), world.look.findColour (corvel::colourIds::presetsTableNameOver));
    model.mouseExit (pressOn (*bank));
    EXPECT_EQ (name->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);

    // One press yields a selection event and then a click event, on each listener.
    model.mouseDown (pressOn (*name));
    model.mouseDoubleClick (pressOn (*name));
    // Row 99 is past the end, so listeners get an empty path, which gives the trailing space in
    // the log.
    model.returnKeyPressed (99);
    EXPECT_EQ (log.joinIntoString (","),
               "B hover x,A hover x,B left x,A left x,B selected x,A selected x,B click x,A click x,"
               "B double x,A double x,B return ,A return ");

    // The selected row does not light up.
    model.mouseEnter (pressOn (*bank));
    EXPECT_EQ (name->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);

    // The recorders are destroyed before the owner, so they are removed to keep the model from
    // holding dangling pointers.
    model.removeListener (&first);
    model.removeListener (&second);
}
