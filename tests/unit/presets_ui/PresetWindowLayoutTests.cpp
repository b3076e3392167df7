// Geometry and fonts of the preset windows, pure functions of the windows' sizes, and the
// backgrounds the framework look draws behind them.

#include "unit/support/BareProcessor.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductProcessor.h"
#include "unit/support/TestSupport.h"

#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/PresetInfoComponent.h"
#include "presets_ui/PresetWindowLayouts.h"
#include "presets_ui/PresetsBanksTreeComponent.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/PresetsFreezerComponent.h"
#include "presets_ui/PresetsTable.h"
#include "presets_ui/RecentPresetsTableComponent.h"
#include "presets_ui/SavePresetComponent.h"

#include <gtest/gtest.h>

using corvel::CorvelLookAndFeel;
using juce::Rectangle;
using shardex::test::drawOn;

namespace
{
// Holds one set of the save window's form controls, so each test can lay out a fresh set; the tree
// is a real banks tree, so its row height can be checked after layout as well as its bounds.
struct SaveForm
{
    juce::Label nameLabel { {}, "Name" }, authorLabel { {}, "Author" }, descriptionLabel { {}, "Description" },
        bankLabel { {}, "Bank" };
    juce::TextEditor nameEditor, authorEditor, descriptionEditor;
    juce::TextButton newBank { "new bank" }, save { "save" }, cancel { "cancel" };
    corvel::PresetsBanksTreeComponent tree;

    // Passes the controls to layoutSaveForm in the order it takes them. With withTree false the
    // tree slot is null, and the description editor still gets the same rectangle it gets with a
    // tree (checked below).
    void layOut (corvel::SavePresetComponent& dialog, bool withTree = true)
    {
        corvel::layoutSaveForm (dialog, { nameLabel, nameEditor, authorLabel, authorEditor, descriptionLabel, descriptionEditor,
                                          newBank, save, cancel, bankLabel, withTree ? &tree : nullptr });
    }
};
}

TEST (SavePresetLayout, FormOfAnEightHundredByFourHundredAndFiftyDialog)
{
    CorvelLookAndFeel look;
    // Installed as the default look for this scope before any component is made, so every
    // component below is made under it.
    shardex::test::ScopedDefaultLook installed (look);
    corvel::SavePresetComponent dialog (nullptr);
    dialog.setSize (800, 450);
    SaveForm f;
    f.layOut (dialog);

    // A = 14, D = 9, B = 400, F = 372, U = 8, G = 24, E = 12, K = 33.
    EXPECT_EQ (f.nameLabel.getBounds(), Rectangle<int> (9, 12, 372, 24));
    // Two 372-pixel columns split the 800-pixel width. The left column starts at 14 for editors
    // and 9 for labels, the right one 400 further at 414 and 409. Each editor starts one pixel
    // under its 24-pixel label: 12 + 24 + 1 = 37.
    EXPECT_EQ (f.nameEditor.getBounds(), Rectangle<int> (14, 37, 372, 33));
    // The bank label sits 11 pixels under the name editor's bottom: 37 + 33 + 11 = 81.
    EXPECT_EQ (f.bankLabel.getBounds(), Rectangle<int> (9, 81, 372, 24));
    // The tree, and the description editor opposite it, begin at 81 + 24 + 1 = 106 and run 280
    // pixels down to 386.
    EXPECT_EQ (f.tree.getBounds(), Rectangle<int> (14, 106, 372, 280));
    // The layout sets the tree's row height as well as its bounds.
    EXPECT_EQ (f.tree.getFileTree().getItemHeight(), 36);
    EXPECT_EQ (f.authorLabel.getBounds(), Rectangle<int> (409, 12, 372, 24));
    EXPECT_EQ (f.authorEditor.getBounds(), Rectangle<int> (414, 37, 372, 33));
    EXPECT_EQ (f.descriptionLabel.getBounds(), Rectangle<int> (409, 81, 372, 24));
    EXPECT_EQ (f.descriptionEditor.getBounds(), Rectangle<int> (414, 106, 372, 280));

    for (auto* label : { &f.nameLabel, &f.authorLabel, &f.descriptionLabel, &f.bankLabel })
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 24.0f);

    // Text is set first, so the font read back is the one the editor's content uses.
    f.nameEditor.setText ("Warm pad");
    EXPECT_FLOAT_EQ (f.nameEditor.getFont().getHeight(), 24.0f);

    // The button row: 12 pixels under the tree, buttons fitted to 39 pixels for their widths.
    const int saveWidth = f.save.getBestWidthForHeight (39), cancelWidth = f.cancel.getBestWidthForHeight (39);
    // The button row starts at 386 + 12 = 398. Save is right-aligned to 800 - 14 = 786, and its
    // width is the best width for 39 pixels although its height is 40.
    EXPECT_EQ (f.save.getBounds(), Rectangle<int> (786 - saveWidth, 398, saveWidth, 40));
    // Cancel stands 7 pixels to the left of save.
    EXPECT_EQ (f.cancel.getBounds(), Rectangle<int> (786 - saveWidth - 7 - cancelWidth, 398, cancelWidth, 40));
    // The new-bank button lines up with the left editors at 14.
    EXPECT_EQ (f.newBank.getBounds(), Rectangle<int> (14, 398, f.newBank.getBestWidthForHeight (39), 40));

    // Without a tree the description still takes its place; in a tiny dialog fonts stay valid.
    SaveForm other;
    // A second control set is laid out in the same dialog without a tree.
    other.layOut (dialog, false);
    EXPECT_EQ (other.descriptionEditor.getBounds(), Rectangle<int> (414, 106, 372, 280));
    dialog.setSize (100, 20);
    other.layOut (dialog);
    // At 100 by 20 the derived font height stays at 0.1 rather than reaching zero, and the
    // create-bank panel still gets 3 pixels.
    EXPECT_FLOAT_EQ (other.nameLabel.getFont().getHeight(), 0.1f);
    EXPECT_EQ (corvel::getCreateBankPanelHeight (dialog), 3);
}

TEST (SavePresetLayout, ReplaceAndNoBankPanels)
{
    CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);
    corvel::SavePresetComponent dialog (nullptr);
    juce::Label exists, question, noBank, pleaseSelect;
    juce::TextButton cancel ("cancel"), replace ("replace"), ok ("OK");

    // Two dialog sizes check rules that hold at any size: buttons are 26 high, and the gap from
    // cancel to replace is twice round(0.0178 × width). That gives 2 × 14 = 28 at a width of 800
    // and 2 × 5 = 10 at 300.
    for (auto size : { Rectangle<int> (0, 0, 800, 450), Rectangle<int> (0, 0, 300, 120) })
    {
        dialog.setBounds (size);
        corvel::layoutReplacePanel (dialog, exists, question, cancel, replace);
        EXPECT_EQ (cancel.getHeight(), 26) << "always 26 pixels high";
        EXPECT_EQ (replace.getHeight(), 26);
        EXPECT_EQ (cancel.getRight() + 2 * juce::roundToInt (0.0178f * (float) size.getWidth()), replace.getX());
    }

    dialog.setSize (800, 450);
    corvel::layoutReplacePanel (dialog, exists, question, cancel, replace);
    // At 800 by 450 both labels span the full width, 36 high and 12 apart: 72 + 36 + 12 = 120.
    EXPECT_EQ (exists.getBounds(), Rectangle<int> (0, 72, 800, 36));
    EXPECT_EQ (question.getBounds(), Rectangle<int> (0, 120, 800, 36));
    EXPECT_FLOAT_EQ (exists.getFont().getHeight(), 32.4f);
    // Replace starts at 414, so cancel ends at 414 - 28 = 386.
    EXPECT_EQ (replace.getBounds(), Rectangle<int> (414, 225, replace.getBestWidthForHeight (26), 26));

    corvel::layoutNoBankPanel (dialog, noBank, pleaseSelect, ok);
    // The heading is inset 18 on the left and runs to the right edge: 18 + 782 = 800.
    EXPECT_EQ (noBank.getBounds(), Rectangle<int> (18, 72, 782, 24));
    EXPECT_FLOAT_EQ (noBank.getFont().getHeight(), 21.6f);
    // The hint wraps in the message's font down to the button; "OK" is 6 d wide at least.
    EXPECT_EQ (pleaseSelect.getBounds(), Rectangle<int> (72, 120, 656, 177));
    EXPECT_FLOAT_EQ (pleaseSelect.getFont().getHeight(), 21.6f);
    // OK is centred, 346 + 108 / 2 = 400. Its row starts 18 under the hint's bottom: 120 + 177 =
    // 297.
    EXPECT_EQ (ok.getBounds(), Rectangle<int> (346, 315, 108, 36));
    // A longer caption widens the button to at least its best width for 36 pixels, and the button
    // stays centred at 400.
    juce::TextButton wide ("Aceptar");
    corvel::layoutNoBankPanel (dialog, noBank, pleaseSelect, wide);
    EXPECT_GE (wide.getWidth(), wide.getBestWidthForHeight (36));
    EXPECT_EQ (wide.getBounds().getCentreX(), 400);
    // At 800 by 450 the create-bank panel height is 57, against 3 in the 100 by 20 dialog above.
    EXPECT_EQ (corvel::getCreateBankPanelHeight (dialog), 57);
}

TEST (FreezerLayout, HintListAndTwoRowsOfButtons)
{
    CorvelLookAndFeel look;
    shardex::test::ScopedDefaultLook installed (look);
    shardex::test::ScopedTestFolders folders;
    shardex::test::BareProcessor processor;
    corvel::PresetsFreezerComponent freezer (processor);
    juce::Label hint;
    corvel::ButtonsListBox list;
    juce::TextButton saveAsDefault ("Save As Default"), recallDefault ("Recall Default"), clearAll ("Clear all"), close ("Close");

    // At 400 by 600 the hint takes the top 80 pixels, the list the next 400, and the last 120 hold
    // two rows of two buttons.
    freezer.setSize (400, 600);
    corvel::layoutFreezer (freezer, hint, list, { saveAsDefault, recallDefault, clearAll, close });

    // f = 20, r = 8, button height 44, inner width 360, button area 120.
    EXPECT_EQ (hint.getBounds(), Rectangle<int> (0, 0, 400, 80));
    EXPECT_FLOAT_EQ (hint.getFont().getHeight(), 30.0f);
    // The list is inset 28 from the left and ends at 380, 20 from the right edge.
    EXPECT_EQ (list.getBounds(), Rectangle<int> (28, 80, 352, 400));
    EXPECT_EQ (list.getPreferredRowHeight(), 40);
    EXPECT_EQ (list.getListBox().getRowHeight(), 40);
    // Buttons start 16 under the list (480 + 16 = 496) and are 176 wide with an 8-pixel gap: 20 +
    // 176 + 8 = 204, and 204 + 176 = 380. The second row is 44 + 8 lower at 548 and ends at 592, 8
    // above the bottom. The grid order differs from the order the buttons are passed in.
    EXPECT_EQ (clearAll.getBounds(), Rectangle<int> (20, 496, 176, 44));
    EXPECT_EQ (saveAsDefault.getBounds(), Rectangle<int> (204, 496, 176, 44));
    EXPECT_EQ (close.getBounds(), Rectangle<int> (20, 548, 176, 44));
    EXPECT_EQ (recallDefault.getBounds(), Rectangle<int> (204, 548, 176, 44));

    // Too short for its buttons: the rows shrink, nothing goes below zero.
    freezer.setSize (400, 30);
    corvel::layoutFreezer (freezer, hint, list, { saveAsDefault, recallDefault, clearAll, close });
    for (auto* b : { &saveAsDefault, &recallDefault, &clearAll, &close })
        EXPECT_GE (b->getHeight(), 0);
}

TEST (PresetInfoLayout, RowsByFontHeightAndTheDescriptionOnTheRight)
{
    corvel::PresetInfoComponent info;
    juce::Label name ({}, "Name:"), bank ({}, "Bank:"), author ({}, "Author:");
    juce::TextEditor nameValue, bankValue, authorValue, descriptionValue;
    auto layOutInfo = [&]
    {
        using corvel::InfoRow;
        corvel::layoutInfoPanel (info, { InfoRow { name, nameValue }, InfoRow { bank, bankValue }, InfoRow { author, authorValue } },
                                 descriptionValue);
    };

    info.setSize (400, 100);
    layOutInfo();

    // Never given a font height: rows of 20 with gaps of 2.
    const auto font = name.getFont();
    // The label column is as wide as the widest of the three label texts in the label's own font,
    // rounded up, plus 20.
    const int labelWidth = (int) std::ceil (juce::jmax (font.getStringWidthFloat ("Name:"), font.getStringWidthFloat ("Bank:"),
                                                        font.getStringWidthFloat ("Author:")))
                           + 20;
    EXPECT_EQ (name.getBounds(), Rectangle<int> (0, 2, labelWidth, 20));
    // The value editors fill from the label column to 200, half the panel's width.
    EXPECT_EQ (nameValue.getBounds(), Rectangle<int> (labelWidth, 2, 200 - labelWidth, 20));
    EXPECT_EQ (bank.getBounds(), Rectangle<int> (0, 24, labelWidth, 20));
    EXPECT_EQ (authorValue.getBounds(), Rectangle<int> (labelWidth, 46, 200 - labelWidth, 20));
    // The description takes the right half past a 2-pixel gap, from 202 to 400, with 2 pixels
    // above and below: 100 - 4 = 96.
    EXPECT_EQ (descriptionValue.getBounds(), Rectangle<int> (202, 2, 198, 96));

    // A font height of 25 makes rows of 30 with gaps of 3; a short panel cuts the last rows.
    info.setFontHeight (25.0f);
    info.setSize (400, 50);
    layOutInfo();
    // Rows step by 33 from 3. Bank starts at 36 but is cut to 11 pixels, because usable height
    // ends at 50 - 3 = 47, and author starts at 47 with no height left. withWidth (0) drops the
    // width, which depends on the font.
    EXPECT_EQ (name.getBounds().withWidth (0), Rectangle<int> (0, 3, 0, 30));
    EXPECT_EQ (bank.getBounds().withWidth (0), Rectangle<int> (0, 36, 0, 11));
    EXPECT_EQ (author.getBounds().withWidth (0), Rectangle<int> (0, 47, 0, 0));
}

TEST (PresetInfoDrawing, RoundedBodyAndDarkerOutline)
{
    CorvelLookAndFeel look;
    corvel::PresetInfoComponent info;
    info.setSize (100, 60);

    // Drawn on white, so a pixel left white shows where nothing was painted; the corner stays
    // white because the body is rounded.
    auto image = drawOn (100, 60, juce::Colours::white, [&] (juce::Graphics& g) { look.drawPresetInfo (g, info); });
    EXPECT_EQ (image.getPixelAt (50, 30), juce::Colour (0xffcacaca));  // lightgrey darkened by 0.04
    EXPECT_EQ (image.getPixelAt (50, 0), juce::Colour (0xffb2b2b2));   // by 0.185, a one-pixel line
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::white);
}

TEST (PresetsBrowserLayout, SearchBoxAndRowHeightsOfEveryPage)
{
    shardex::test::ProductPresetWorld world;
    shardex::test::writePreset (world.factory.getChildFile ("Bank/a.qzpreset"));
    shardex::test::writePreset (world.user.getChildFile ("Bank/b.qzpreset"));
    world.start();
    using Tabs = corvel::PresetsBrowserTabbedComponent;
    // A browser asked for the factory and user tabs only; the recent page is a separate component.
    Tabs browser (world.manager(), 2, Tabs::factoryTab | Tabs::userTab);
    // Roots are walked on a thread, and the preset pages exist only once that walk returns, hence
    // the wait before counting them.
    ASSERT_TRUE (shardex::test::pumpMessagesUntil ([&] { return ! browser.isWalkingRoots(); }));
    ASSERT_EQ (browser.getPresetPages().size(), 2);
    corvel::RecentPresetsTableComponent recent (world.manager());
    juce::TextEditor search;
    juce::TextButton clear;
    juce::DrawablePath icon;
    juce::Path magnifier;
    magnifier.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);
    icon.setPath (magnifier);

    // The recent component is placed under the 35-pixel search row.
    recent.setBounds (0, 35, 800, 465);
    browser.setSize (800, 500);
    corvel::layoutBrowser (browser, search, clear, icon, recent);

    // The search box sits at the top right, ending at 776 and 35 high. The clear button follows at
    // 777, and the icon's centre lies left of the box at 619.
    EXPECT_EQ (search.getBounds(), Rectangle<int> (640, 0, 136, 35));
    search.setText ("pad");
    EXPECT_FLOAT_EQ (search.getFont().getHeight(), 30.0f);
    EXPECT_EQ (clear.getBounds(), Rectangle<int> (777, 4, 22, 22));
    const auto iconBounds = icon.getDrawableBounds().transformedBy (icon.getTransform());
    EXPECT_NEAR (iconBounds.getCentreX(), 619.0f, 0.01f);
    EXPECT_NEAR (iconBounds.getCentreY(), 19.5f, 0.01f);
    EXPECT_NEAR (iconBounds.getHeight(), 21.0f, 0.01f);

    // On every page the tree rows, table rows and headers match the search box's 35-pixel height.
    for (auto* page : browser.getPresetPages())
    {
        EXPECT_EQ (page->getBanksTree().getFileTree().getItemHeight(), 35);
        EXPECT_EQ (page->getPresetsTable().getListBox().getRowHeight(), 35);
        EXPECT_EQ (page->getPresetsTable().getListBox().getHeaderHeight(), 35);
        EXPECT_FLOAT_EQ (page->getInfoPanel().getFontHeight(), 21.0f);
    }

    EXPECT_EQ (recent.getPresetsTable().getListBox().getRowHeight(), 35);
    EXPECT_FLOAT_EQ (recent.getInfoPanel().getFontHeight(), 21.0f);

    // Seven pixels high: the tables keep rows of 1 while their headers vanish.
    browser.setSize (800, 7);
    corvel::layoutBrowser (browser, search, clear, icon, recent);
    EXPECT_EQ (recent.getPresetsTable().getListBox().getRowHeight(), 1);
    EXPECT_EQ (recent.getPresetsTable().getListBox().getHeaderHeight(), 0);
    EXPECT_EQ (browser.getPresetPages()[1]->getPresetsTable().getListBox().getRowHeight(), 1);
    EXPECT_EQ (browser.getPresetPages()[1]->getPresetsTable().getListBox().getHeaderHeight(), 0);
}

TEST (PresetsTableDrawing, RowColoursAndHeaderColumns)
{
    CorvelLookAndFeel look;

    struct NoModel : juce::TableListBoxModel
    {
        int getNumRows() override { return 0; }
        void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
        void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    } model;

    // Each call paints one 10-pixel row on white and samples its centre, so the colour read is
    // what drawPresetsTableRowBackground filled.
    auto row = [&] (int number, bool selected)
    {
        return drawOn (10, 10, juce::Colours::white, [&] (juce::Graphics& g)
        {
            look.drawPresetsTableRowBackground (model, g, number, 10, 10, selected);
        }).getPixelAt (5, 5);
    };

    // Unselected rows alternate by parity: rows 0 and 2 share a colour and row 1 differs.
    // Selection gives one colour whatever the parity, as rows 3 and 4 show.
    EXPECT_EQ (row (0, false), juce::Colour (0xffdedede));
    EXPECT_EQ (row (2, false), juce::Colour (0xffdedede));
    EXPECT_EQ (row (1, false), juce::Colour (0xffd5d5d5));
    EXPECT_EQ (row (3, true), juce::Colour (0xff9babda));
    EXPECT_EQ (row (4, true), juce::Colour (0xff9babda));

    juce::TableHeaderComponent header;
    header.setBounds (5, 6, 300, 40);
    corvel::setupPresetsHeader (header);

    // setupPresetsHeader keeps the header's position and width and sets its height to 22.
    EXPECT_EQ (header.getBounds(), Rectangle<int> (5, 6, 300, 22));
    EXPECT_TRUE (header.isStretchToFitActive());
    ASSERT_EQ (header.getNumColumns (false), 2);

    // Stretch-to-fit is turned off, so column widths read back as set instead of being refitted to
    // the 300-pixel header.
    header.setStretchToFitActive (false);

    for (auto [id, name] : { std::pair<int, const char*> { 1, "Bank" }, { 2, "Preset Name" } })
    {
        // Column ids are 1 and 2 in index order, and each starts 20 wide.
        EXPECT_EQ (header.getColumnIdOfIndex (id - 1, false), id);
        EXPECT_EQ (header.getColumnName (id), name);
        EXPECT_EQ (header.getColumnWidth (id), 20);
        EXPECT_TRUE (header.isColumnVisible (id));

        // Resizable between 20 and 400 pixels.
        header.setColumnWidth (id, 1000);
        EXPECT_EQ (header.getColumnWidth (id), 400);
        header.setColumnWidth (id, 5);
        EXPECT_EQ (header.getColumnWidth (id), 20);
    }
}
