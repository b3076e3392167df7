/*
 * Checks the panel that shows a preset's name, bank, author and description, and the
 * recent-presets tab that pairs a table of recently loaded presets with that panel. The panel
 * reads a preset through the manager's checker on each showPreset and falls back to placeholders
 * for anything missing. The tab takes a copy of the manager's recent list and shows the hovered
 * row's preset, returning to the last loaded one when the pointer leaves. It lays out table,
 * divider and panel in a column. The panel's field names are checked in three languages.
 */
#include "unit/support/PresetBrowserTestSupport.h"

#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/RecentPresetsTableComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (PresetInfo, ShowsWhatThePresetHoldsAndFallbacksForWhatItLacks)
{
    BrowserWorld world;
    corvel::PresetInfoComponent info;
    // This file has the preset extension but a root element of another kind, so its attributes are
    // ignored: only the name and bank, taken from the file and its folder, show.
    auto broken = world.user.getChildFile ("Bank/Broken.qzpreset");
    broken.replaceWithText ("<Other author=\"Eve\" description=\"Not ours\"/>");

    struct Case { juce::File file; const char* shown; };

    // Missing values show as "-", except the description, which stays empty; an empty File shows
    // "-" for name and bank too.
    for (auto& c : { Case { world.warm, "Warm | Bank | Ann | Slow and warm" }, Case { world.cold, "Cold | Bank | - | " },
                     Case { broken, "Broken | Bank | - | " }, Case { juce::File(), "- | - | - | " } })
    {
        info.showPreset (world.manager().getChecker(), c.file);
        EXPECT_EQ (shownIn (info), c.shown);
    }

    info.showPreset (world.manager().getChecker(), world.warm);
    // clear returns the panel to the same placeholders as an empty File.
    info.clear();
    EXPECT_EQ (shownIn (info), "- | - | - | ");

    // Display only, on a transparent background.
    for (auto* field : { &info.getNameField(), &info.getDescriptionField() })
    {
        EXPECT_FALSE (field->isEnabled());
        EXPECT_EQ (field->findColour (juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    }

    // The look lays it out by the font height, on the next turn of the message loop.
    info.setSize (400, 100);
    info.setFontHeight (25.0f);
    info.showPreset (world.manager().getChecker(), world.cold);
    pumpMessages (20);
    // A 25-pixel font gives the name field a height of 30, five pixels above the font height.
    EXPECT_EQ (info.getNameField().getHeight(), 30);
    EXPECT_FLOAT_EQ (info.getNameField().getFont().getHeight(), 25.0f);
}

TEST (RecentPresetsTab, ShowsACopyOfTheRecentListAndTheHoveredOrLastLoadedPreset)
{
    BrowserWorld world;
    auto& manager = world.manager();
    // Loaded in this order, the recent list has the newest first: Cold, then Warm.
    manager.getCurrentPreset().loadPresetFile (world.warm, nullptr);
    manager.getCurrentPreset().loadPresetFile (world.cold, nullptr);

    corvel::RecentPresetsTableComponent recent (manager);
    recent.setSize (400, 300);
    auto& table = recent.getPresetsTable();
    auto& info = recent.getInfoPanel();
    auto& model = table.getModel();
    EXPECT_EQ (fileNames (recent.getRecentFiles()).joinIntoString (","), "Cold,Warm");
    EXPECT_EQ (table.getListBox().getSelectedRow(), 0);
    EXPECT_EQ (shownIn (info), "Cold | Bank | - | ");

    // Finds the cell in column 2 of the row whose path is the preset's; it is used only for
    // presets still listed.
    auto cell = [&] (const juce::File& preset)
    {
        return table.getListBox().getCellComponent (2, model.indexOfPath (preset.getFullPathName()));
    };

    // Hovering shows the row's preset; leaving shows the last loaded one.
    model.mouseEnter (pressOn (*cell (world.warm)));
    EXPECT_EQ (shownIn (info), "Warm | Bank | Ann | Slow and warm");
    model.mouseExit (pressOn (*cell (world.warm)));
    EXPECT_EQ (shownIn (info), "Cold | Bank | - | ");

    // A new recent list comes as a copy: the first row is selected and shown.
    manager.getCurrentPreset().loadPresetFile (world.moon, nullptr);
    // The moon preset is named x; the newest load lands in row 0, which is selected and shown.
    EXPECT_EQ (fileNames (recent.getRecentFiles()).joinIntoString (","), "x,Cold,Warm");
    EXPECT_EQ (model.getPath (table.getListBox().getSelectedRow()), world.moon.getFullPathName());
    EXPECT_EQ (shownIn (info), "x | MoonBank | - | ");

    // The last loaded preset gone from the list: leaving a row shows nothing.
    ASSERT_TRUE (manager.getFileOperations().deletePreset (world.moon));
    EXPECT_EQ (fileNames (recent.getRecentFiles()).joinIntoString (","), "Cold,Warm");
    // With x deleted, the list is Cold, Warm again and its first row shows.
    EXPECT_EQ (shownIn (info), "Cold | Bank | - | ");
    model.mouseEnter (pressOn (*cell (world.warm)));
    model.mouseExit (pressOn (*cell (world.warm)));
    // The last loaded preset, x, no longer exists, so leaving a row shows only placeholders.
    EXPECT_EQ (shownIn (info), "- | - | - | ");

    // Renamed, the last loaded preset is still the one shown when leaving a row.
    manager.getCurrentPreset().loadPresetFile (world.warm, nullptr);
    // Loaded last, Warm heads the list. After the rename, its row and the panel's remembered
    // preset both carry the new name, with author and description kept.
    ASSERT_TRUE (manager.getFileOperations().renamePreset (world.warm, "Tepid"));
    EXPECT_EQ (fileNames (recent.getRecentFiles()).joinIntoString (","), "Tepid,Cold");
    model.mouseEnter (pressOn (*cell (world.cold)));
    model.mouseExit (pressOn (*cell (world.cold)));
    EXPECT_EQ (shownIn (info), "Tepid | Bank | Ann | Slow and warm");
}

TEST (RecentPresetsTab, TableOverDividerOverPanelBelowAFivePixelMargin)
{
    BrowserWorld world;
    corvel::RecentPresetsTableComponent recent (world.manager());
    recent.setSize (400, 305);

    // Seven tenths of the room the divider leaves to the table, the rest to the panel.
    auto& table = recent.getPresetsTable();
    auto& info = recent.getInfoPanel();
    // Worked out: 305 less the 5-pixel margin leaves 300. The table ends at 209 and the panel
    // starts at 217, so the divider takes 8 and leaves 292. Seven tenths of 292 is 204.4, which
    // gives 204 to the table and 88 to the panel.
    EXPECT_EQ (table.getBounds(), juce::Rectangle<int> (0, 5, 400, 204));
    EXPECT_EQ (info.getBounds(), juce::Rectangle<int> (0, 217, 400, 88));

    // Too small for anything: nothing goes negative.
    recent.setSize (400, 3);
    EXPECT_GE (table.getHeight(), 0);
    EXPECT_GE (info.getHeight(), 0);
}

TEST (PresetInfo, FieldNamesFollowTheLanguagesPunctuation)
{
    BrowserWorld world;
    struct Case { const char* code; const char* shown; };

    // French puts a no-break space before each colon; Spanish and English put the colon right
    // after the word.
    for (auto c : { Case { "fr", "Nom\u00a0: | Banque\u00a0: | Auteur\u00a0: | Description\u00a0:" },
                    Case { "es", "Nombre: | Banco: | Autor: | Descripci\u00f3n:" }, Case { "en", "Name: | Bank: | Author: | Description:" } })
    {
        ASSERT_TRUE (world.processor->getLocalisation().setLanguage (c.code));
        // Built after the language is set, so its labels are made under that language.
        corvel::PresetInfoComponent info;
        juce::StringArray names;

        // Collects only the children that are labels and not text editors, which leaves out the
        // value fields; the names come in child order.
        for (auto* child : info.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && dynamic_cast<juce::TextEditor*> (child) == nullptr)
                names.add (label->getText());

        EXPECT_EQ (names.joinIntoString (" | "), juce::String::fromUTF8 (c.shown)) << c.code;
    }
}
