/*
 * Tests the editor's header bar. It covers the A/B buttons with their undo and redo, copying the
 * live state into the other slot, and the preset menu built from the manager's user, factory and
 * designers lists along with what its items do. It also covers the preset name and its tooltip,
 * randomising, and the size of the menu's heading. HeaderWorld ties these together: tests write
 * their preset files first, then open() starts the processor if needed, opens an editor and pumps
 * messages before returning its header. edit() and click() give each change its own undo
 * transaction and copy the parameter tree's state so the change reaches the history. Menu picks
 * are made by calling headerMenuResult with a fetched menu, without showing a real menu.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"

#include "core/presets/ABStateSlots.h"
#include "editor/PluginHeaderComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "controls/TooltipDisplayComponent.h"
#include "engine/BitCrusherProcessor.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
const juce::String driveId (BitCrusherProcessor::driveId);

/** The preset folders, the product on them and its editor, opened after the files that the
    test writes first. */
struct HeaderWorld : EditorPresetWorld
{
    // The editor is held by pointer so close() can destroy it and open() can make a new one while
    // the processor lives on.
    std::unique_ptr<OpenEditor> editor;

    corvel::PluginHeaderComponent& open()
    {
        // The processor is started only once, so a reopened editor works on the same state and
        // undo history.
        if (processor == nullptr)
            start();

        editor = std::make_unique<OpenEditor> (*processor);
        // Pumping the message loop lets the new header's asynchronous updates arrive before the
        // test uses it.
        pumpMessages (20);
        return header();
    }

    void close() { editor.reset(); }

    corvel::PluginHeaderComponent& header() const { return (*editor)->getHeader(); }
    juce::UndoManager& undo() const { return processor->getUndoManager(); }

    /** A user's edit: a gesture of its own, as the controls' attachments make it. */
    void edit (const juce::String& id, float realValue)
    {
        // Starting a transaction first keeps this edit from merging into the step before it.
        undo().beginNewTransaction();
        set (id, realValue);
        flushToTree();
    }

    /** Clicks as the mouse would, lets the click arrive and the tree take the values that
        changed into the undo history, as its timer does. */
    void click (juce::Button* b)
    {
        ASSERT_NE (b, nullptr);
        b->triggerClick();
        pumpMessages (20);
        flushToTree();
    }

    // copyState is called for its effect of bringing the tree up to date; its returned state is
    // discarded.
    void flushToTree() const { processor->getParameterTree().copyState(); }

    float drive() const { return value (driveId); }
};

/** A preset written with a description attribute on its root. */
juce::File writeDescribedPreset (const juce::File& file, const juce::String& description)
{
    // The description is an attribute of the root element, beside the PARAMS child.
    juce::XmlElement root ("Shardex");
    root.setAttribute ("description", description);
    root.createNewChildElement ("PARAMS")->setAttribute ("dry", -10);
    // The parent folder is created first, because writing into a missing folder would fail.
    file.getParentDirectory().createDirectory();
    root.writeTo (file);
    return file;
}

/** One line per menu entry: "id text" with "[x]" when ticked and "(off)" when disabled,
    "== name" for a section and "> name" for a sub-menu, indented by depth. */
juce::StringArray describe (const juce::PopupMenu& menu, int depth = 0)
{
    juce::StringArray lines;
    const auto indent = juce::String::repeatedString ("  ", depth);

    // The iterator walks one level only; each sub-menu is described by the recursive call one
    // level deeper, so each level adds two spaces of indent.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add (indent + "--");
        else if (item.isSectionHeader)
            lines.add (indent + "== " + item.text);
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + "> " + item.text + (item.isTicked ? " [x]" : ""));
            lines.addArray (describe (*item.subMenu, depth + 1));
        }
        else
            lines.add (indent + juce::String (item.itemID) + " " + item.text + (item.isTicked ? " [x]" : "")
                       + (item.isEnabled ? "" : " (off)"));
    }

    return lines;
}

int idOf (const juce::PopupMenu& menu, const juce::String& text)
{
    // The true argument makes the search go into sub-menus. Items with id 0 are skipped, so a
    // return of 0 means no match.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().itemID != 0)
            return it.getItem().itemID;

    return 0;
}

juce::String currentName (HeaderWorld& w)
{
    // The name is the current preset's file name without its extension; an empty path gives an
    // empty name.
    return juce::File (w.manager().getCurrentPreset().getPath()).getFileNameWithoutExtension();
}
}

TEST (HeaderBar, ABSwitchesUndoAndRedoAndKeepUndoingAfterTheEditorIsGone)
{
    HeaderWorld w;
    auto* header = &w.open();
    // The history is cleared so the undo and redo buttons reflect only this test's steps.
    w.undo().clearUndoHistory();
    // Drive at 10 is the live state that A takes at the first switch.
    w.edit (driveId, 10.0f);

    // First switch from A: A takes the live state, B is empty, so the live state stays.
    w.click (header->getStateBButton());
    EXPECT_FALSE (w.processor->getABStates()->isAActive());
    EXPECT_NEAR (w.drive(), 10.0f, 1.0e-3f);
    EXPECT_TRUE (header->getStateBButton()->getToggleState());

    // Drive at 30 is B's live state, which B keeps when the test switches back to A.
    w.edit (driveId, 30.0f);

    // Clicking the active one switches too: every click is one switch.
    w.click (header->getStateBButton());
    EXPECT_TRUE (w.processor->getABStates()->isAActive());
    EXPECT_TRUE (header->getStateAButton()->getToggleState());
    EXPECT_FALSE (header->getStateBButton()->getToggleState());
    EXPECT_NEAR (w.drive(), 10.0f, 1.0e-3f);

    ASSERT_TRUE (header->getUndoButton()->isEnabled());
    w.click (header->getUndoButton());
    EXPECT_NEAR (w.drive(), 30.0f, 1.0e-3f) << "undo switches back to B";
    EXPECT_TRUE (header->getStateBButton()->getToggleState());

    ASSERT_TRUE (header->getRedoButton()->isEnabled());
    w.click (header->getRedoButton());
    EXPECT_NEAR (w.drive(), 10.0f, 1.0e-3f) << "redo switches to A again";

    // The history outlives the editor that made it.
    w.close();
    header = &w.open();
    EXPECT_TRUE (header->getStateAButton()->getToggleState());
    EXPECT_TRUE (header->getUndoButton()->isEnabled()) << "a new header shows the history at once";

    ASSERT_TRUE (w.undo().undo());
    EXPECT_NEAR (w.drive(), 30.0f, 1.0e-3f);
    // Pumping lets the header notice the undo made directly on the UndoManager.
    pumpMessages (20);
    EXPECT_TRUE (header->getStateBButton()->getToggleState()) << "the header follows an undo made elsewhere";

    w.close();
    ASSERT_TRUE (w.undo().redo()) << "no editor at all";
    EXPECT_NEAR (w.drive(), 10.0f, 1.0e-3f);
    ASSERT_TRUE (w.undo().undo());
    EXPECT_NEAR (w.drive(), 30.0f, 1.0e-3f);
}

TEST (HeaderBar, CopyPutsTheLiveStateIntoTheInactiveSlot)
{
    HeaderWorld w;
    auto& header = w.open();
    auto& slots = *w.processor->getABStates();

    w.edit (driveId, 10.0f);
    w.click (header.getStateBButton());  // A holds 10
    w.click (header.getStateAButton());  // B holds 10, A is live again
    w.edit (driveId, 25.0f);

    w.click (header.getCopyStateButton());
    // The slot read with false is the one the copy went into.
    auto* params = slots.getSlot (false).getChildByName ("PARAMS");
    ASSERT_NE (params, nullptr);
    EXPECT_NEAR (params->getDoubleAttribute (driveId), 25.0, 1.0e-3) << "what is heard now, not A's stored state";

    w.edit (driveId, 40.0f);
    w.click (header.getStateBButton());
    // Switching to B loads the copied 25, not the 40 that is live.
    EXPECT_NEAR (w.drive(), 25.0f, 1.0e-3f);
}

TEST (HeaderBar, PresetMenuListsTheManagersPresetsAndItsItemsLoadWhatTheyShow)
{
    // The test runs twice because a valid init preset takes id 5 and shifts the preset ids to
    // start at 6; with a broken init they start at 5.
    for (const bool validInit : { false, true })
    {
        SCOPED_TRACE (validInit ? "with a valid init preset" : "with a broken init preset");
        HeaderWorld w;
        // Bank 10 and Bank 2 check the order: the expected lines put Bank 2 first.
        writePreset (w.user.getChildFile ("Bank 10/Pad.qzpreset"));
        writePreset (w.user.getChildFile ("Bank 2/Lead.qzpreset"));
        writePreset (w.user.getChildFile ("Bass.qzpreset"));
        writePreset (w.factory.getChildFile ("Keys/Organ.qzpreset"), "dry=\"-4\"");
        writePreset (w.designers.getChildFile ("Drone.qzpreset"));

        if (validInit)
            writePreset (w.factory.getChildFile ("init.qzpreset"), "dry=\"-7\"");
        else
            w.factory.getChildFile ("init.qzpreset").replaceWithText ("<Shardex><PARAMS");

        auto& header = w.open();
        w.manager().getCurrentPreset().loadPresetFile (w.factory.getChildFile ("Keys/Organ.qzpreset"), nullptr);
        pumpMessages (20);

        // With a valid init preset, Lead is 6 + 0 = 6 and Drone is 6 + 4 = 10. Ids follow the menu
        // order: user, then factory, then designers.
        const auto first = validInit ? 6 : 5;
        auto id = [first] (int n) { return juce::String (first + n) + " "; };
        // Save is disabled while the current preset is the factory Organ.
        juce::StringArray expected { "1 Save (off)", "2 Save as..." };

        if (validInit)
            expected.addArray ({ "--", "5 Init" });

        expected.addArray ({ "--", "3 Browse...", "4 Freezer...", "== USER Presets:", "> Bank 2", "  " + id (0) + "Lead",
                             "> Bank 10", "  " + id (1) + "Pad", id (2) + "Bass", "== FACTORY Presets:", "> Keys [x]",
                             "  " + id (3) + "Organ [x]", "== DESIGNERS Presets:", id (4) + "Drone" });
        EXPECT_EQ (describe (header.getPresetMenu().menu).joinIntoString ("\n"), expected.joinIntoString ("\n"));

        // Each item loads the preset it shows, as one undo step.
        const auto menu = header.getPresetMenu();
        for (auto name : { "Drone", "Lead", "Pad", "Bass" })
        {
            w.undo().clearUndoHistory();
            // The ids are looked up by text, so this loop does not depend on the numbering checked
            // above.
            header.headerMenuResult (idOf (menu.menu, name), menu);
            EXPECT_EQ (currentName (w), name);
            EXPECT_TRUE (w.undo().canUndo());
        }

        pumpMessages (20);
        EXPECT_EQ (describe (header.getPresetMenu().menu)[0], "1 Save") << "a user preset may be saved over";

        if (validInit)
        {
            // Id 5 is the Init item only when a valid init preset exists.
            header.headerMenuResult (5, header.getPresetMenu());
            EXPECT_EQ (currentName (w), "init");
            EXPECT_NEAR (w.value ("dry"), -7.0f, 1.0e-3f);
        }

        header.headerMenuResult (first + 99, header.getPresetMenu());
        EXPECT_EQ (currentName (w), validInit ? "init" : "Bass") << "an id beyond the list loads nothing";

        // The other items open their windows.
        auto& holder = (*w.editor)->getWindowsHolder();
        // Save as, Browse and Freezer are items 2, 3 and 4; item 1, Save, opens the overwrite
        // confirmation window.
        const std::pair<int, corvel::NonModalTopWindow*> windows[] = {
            { 2, &holder.getSavePresetWindow() }, { 3, &holder.getPresetsBrowserWindow() }, { 4, &holder.getFreezerWindow() },
            { 1, &holder.getOverwriteConfirmWindow() }
        };

        for (auto [item, window] : windows)
        {
            header.headerMenuResult (item, header.getPresetMenu());
            EXPECT_TRUE (window->isShown()) << item;
            window->showWindow (false);
        }

        // Opening the windows left the current preset's path in the holder's pendingPresetPath.
        EXPECT_EQ (holder.pendingPresetPath, w.manager().getCurrentPreset().getPath());
    }
}

TEST (HeaderBar, AListRebuiltWhileTheMenuIsOpenStillLoadsTheClickedPreset)
{
    HeaderWorld w;
    writePreset (w.user.getChildFile ("B.qzpreset"), "dry=\"-12\"");
    writePreset (w.user.getChildFile ("C.qzpreset"), "dry=\"-13\"");
    auto& header = w.open();

    // The menu is copied as shown, because the pick is resolved against the menu the click came
    // from, not the one the header rebuilds.
    const auto shown = header.getPresetMenu();
    const auto clicked = idOf (shown.menu, "B");
    ASSERT_GT (clicked, 0);

    // A save elsewhere (the browser, another header) rebuilds the lists meanwhile.
    ASSERT_TRUE (w.manager().getFileOperations().savePreset (w.user.getChildFile ("A.qzpreset")));
    pumpMessages (20);
    // A sorts before B, so the rebuilt menu gives A the id that B had. That is what proves the
    // pick uses the shown menu.
    ASSERT_EQ (idOf (header.getPresetMenu().menu, "A"), clicked) << "the rebuilt menu gives the clicked id to another preset";

    header.headerMenuResult (clicked, shown);
    EXPECT_EQ (currentName (w), "B");
    EXPECT_NEAR (w.value ("dry"), -12.0f, 1.0e-3f);
}

TEST (HeaderBar, NameShowsTheDirtyMarkerBesideANameEndingInAStar)
{
    HeaderWorld w;
    const auto starred = writePreset (w.user.getChildFile ("Lead*.qzpreset"));
    auto& header = w.open();
    auto* name = header.getPresetNameButton();
    // With no preset loaded, the button shows Presets....
    EXPECT_EQ (name->getButtonText(), "Presets...");

    w.manager().getCurrentPreset().loadPresetFile (starred, nullptr);
    pumpMessages (20);
    EXPECT_EQ (name->getButtonText(), "Lead*");

    w.set ("dry", -3.0f);
    // The dirty flag is set asynchronously, so the test waits for it, then pumps again for the
    // header to update the name.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return w.manager().getCurrentPreset().getDirtyTracker().presetDirty.load(); }));
    pumpMessages (20);
    // The dirty marker is a space and a star after the name, so Lead* and a dirty Lead stay
    // distinct.
    EXPECT_EQ (name->getButtonText(), "Lead* *");

    w.manager().getCurrentPreset().loadPresetFile (starred, nullptr);
    pumpMessages (20);
    EXPECT_EQ (name->getButtonText(), "Lead*") << "clean again, exactly as before";

    ASSERT_TRUE (w.manager().getFileOperations().deletePreset (starred));
    pumpMessages (20);
    // Deleting the loaded preset takes the name back to Presets....
    EXPECT_EQ (name->getButtonText(), "Presets...");
}

TEST (HeaderBar, TooltipShowsTheNameInBoldAndLineBreaksAsTwoSpaces)
{
    HeaderWorld w;
    // The \r\n pair in the description becomes the two spaces expected in the tooltip.
    const auto described = writeDescribedPreset (w.user.getChildFile ("Pad.qzpreset"), "Slow pad\r\nfor strings");
    const auto plain = writePreset (w.user.getChildFile ("Plain.qzpreset"));
    auto& header = w.open();

    w.manager().getCurrentPreset().loadPresetFile (described, nullptr);
    pumpMessages (20);
    // The tooltip is checked only once isReadingPresetDescription reports false.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! header.isReadingPresetDescription(); }));
    EXPECT_EQ (header.getPresetNameButton()->getTooltip(), "**Pad** : Slow pad  for strings");
    // The next button carries the same tooltip as the name button.
    EXPECT_EQ (header.getNextButton()->getTooltip(), "**Pad** : Slow pad  for strings");

    // Dirty, the marker follows the bold name instead of running into the closing "**".
    w.set ("dry", -3.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return w.manager().getCurrentPreset().getDirtyTracker().presetDirty.load(); }));
    pumpMessages (20);
    const auto dirtyTip = header.getPresetNameButton()->getTooltip();
    EXPECT_EQ (dirtyTip, "**Pad** * : Slow pad  for strings");
    // parseTooltipMarkup splits the text at the ** pairs into three parts: the second is the bold
    // name and the third begins with the marker.
    const auto parts = corvel::parseTooltipMarkup (dirtyTip);
    ASSERT_EQ (parts.size(), 3u);
    EXPECT_TRUE (parts[1].bold);
    EXPECT_EQ (parts[1].text, "Pad");
    EXPECT_EQ (parts[2].text, " * : Slow pad  for strings");

    w.manager().getCurrentPreset().loadPresetFile (plain, nullptr);
    pumpMessages (20);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! header.isReadingPresetDescription(); }));
    // A preset without a description leaves no tooltip at all, not even its name.
    EXPECT_EQ (header.getPresetNameButton()->getTooltip(), "");
}

TEST (HeaderBar, RandomiseChangesTheParametersAndOneUndoRestoresThemAll)
{
    HeaderWorld w;
    auto& header = w.open();
    w.undo().clearUndoHistory();

    // Each parameter that has an id is recorded as its normalised value with six decimals, so
    // before and after can be compared as strings.
    auto values = [&]
    {
        juce::StringPairArray v;

        for (auto* p : w.processor->getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
                v.set (withId->paramID, juce::String (p->getValue(), 6));

        return v;
    };

    const auto before = values();
    w.click (header.getRandomizeButton());
    const auto after = values();
    const auto& excluded = w.processor->getRandomizer()->getExcludedIds();
    int changed = 0;

    for (auto& id : before.getAllKeys())
    {
        // Excluded ids must keep their value; every other id that changed is counted.
        if (excluded.contains (id))
            EXPECT_EQ (after[id], before[id]) << id << " is excluded";
        else
            changed += after[id] != before[id] ? 1 : 0;
    }

    // More than half of the ids must change, not all of them. The whole randomisation must also be
    // a single undo step.
    EXPECT_GT (changed, before.size() / 2);
    EXPECT_EQ (w.undo().getUndoDescriptions().size(), 1);

    w.click (header.getUndoButton());
    // getDescription joins all the pairs into one string, so a single comparison checks that every
    // parameter came back.
    EXPECT_EQ (values().getDescription(), before.getDescription());
}

TEST (HeaderBar, ALinkLoopInTheUserPresetsDoesNotStopTheEditorFromOpening)
{
    HeaderWorld w;
    writePreset (w.user.getChildFile ("Bank/Pad.qzpreset"));
    // The link inside Bank points back to the user folder, so a walk that followed links would
    // never end.
    ASSERT_TRUE (w.user.createSymbolicLink (w.user.getChildFile ("Bank/loop"), true));

    auto& header = w.open();
    const auto menu = describe (header.getPresetMenu().menu);
    EXPECT_TRUE (menu.contains ("> Bank")) << menu.joinIntoString ("\n");
    // Twenty lines bounds the menu, which a loop followed again and again would exceed.
    EXPECT_LE (menu.size(), 20);
}

namespace
{
/** The height in pixels of the text drawn in an area of a picture: the rows where some, but
    fewer than half, of the pixels stand out from the area's most common colour (a row that
    differs all across is the edge of a band, not text). */
int inkHeight (const juce::Image& image, juce::Rectangle<int> area)
{
    // Every ARGB value in the area is counted to find its most common colour, which is taken as
    // the background.
    std::map<juce::uint32, int> counts;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];

    juce::uint32 common = 0;
    int most = 0;

    // On a tie the first count found is kept, which in std::map is the smallest ARGB value.
    for (auto& [argb, n] : counts)
        if (n > most)
            std::tie (common, most) = std::pair (argb, n);

    int top = -1, bottom = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        int standing = 0;

        for (int x = area.getX(); x < area.getRight(); ++x)
            if (juce::Colour (common).getPerceivedBrightness() - image.getPixelAt (x, y).getPerceivedBrightness() > 0.3f
                || image.getPixelAt (x, y).getPerceivedBrightness() - juce::Colour (common).getPerceivedBrightness() > 0.3f)
                ++standing;

        // A row counts as ink only if some, but fewer than half, of its pixels stand out. In an
        // area 100 wide, 1 to 49 such pixels count and 50 or more do not.
        if (standing > 0 && standing < area.getWidth() / 2)
        {
            top = top < 0 ? y : top;
            bottom = y + 1;
        }
    }

    // bottom is one past the last ink row, so ink in rows 10 to 19 gives 20 − 10 = 10; an area
    // with no ink gives 0.
    return top < 0 ? 0 : bottom - top;
}
}

// The preset menu's items and its section heading as the bar's look sizes and draws them with
// the menu's options, at a small, a middle and the opening width: the heading is written in
// proportion to the items, not at a size of its own.
TEST (HeaderBar, PresetMenuHeadingsStayInProportionToItsItems)
{
    for (const int width : { 300, 450, 1100 })
    {
        SCOPED_TRACE (width);
        HeaderWorld w;
        auto& header = w.open();
        auto& editor = **w.editor;
        // The bounds go through the constrainer so the editor keeps its fixed aspect ratio at each
        // tested width.
        editor.getSizeConstrainer().setBoundsForComponent (&editor, { width, juce::roundToInt (width / editor.getFixedAspectRatio()) },
                                                           false, false, true, true);
        pumpMessages (20);

        auto& look = header.getLookAndFeel();
        const auto options = header.menuOptions();
        auto draw = [&] (const juce::String& text, bool heading)
        {
            int idealWidth = 0, idealHeight = 0;
            look.getIdealPopupMenuItemSizeWithOptions (text, false, heading ? -1 : options.getStandardItemHeight(), idealWidth,
                                                       idealHeight, options);

            // JUCE makes a heading half as high again as the look asks.
            if (heading)
                idealHeight += idealHeight / 2;

            // The image is filled with the menu's background colour, so inkHeight finds that
            // colour as the most common one.
            juce::Image image (juce::Image::ARGB, 4 * idealWidth, idealHeight, true);
            juce::Graphics g (image);
            g.fillAll (look.findColour (juce::PopupMenu::backgroundColourId));

            if (heading)
                look.drawPopupMenuSectionHeaderWithOptions (g, image.getBounds(), text, options);
            else
                look.drawPopupMenuItemWithOptions (g, image.getBounds(), false, juce::PopupMenu::Item (text), options);

            return inkHeight (image, image.getBounds());
        };

        // Capitals without descenders, alike at one size.
        const auto item = draw ("Browse...", false);
        // The heading's ink must be 0.8 to 1.3 times the item's: with items 10 px high, the
        // heading must be 8 to 13 px.
        const auto heading = draw ("USER Presets:", true);
        EXPECT_GT (item, 0);
        EXPECT_LE ((float) heading, 1.3f * (float) item) << "heading " << heading << " px, item " << item << " px";
        EXPECT_GE ((float) heading, 0.8f * (float) item) << "heading " << heading << " px, item " << item << " px";
    }
}

TEST (HeaderBar, TheMenuFollowsTheFoldersWhenItOpensAndAPickOfAPresetGoneSaysSoAndDropsIt)
{
    HeaderWorld w;
    const auto gone = writePreset (w.user.getChildFile ("Bank/Gone.qzpreset"));
    const auto moved = writePreset (w.user.getChildFile ("Bank/Moved.qzpreset"));
    writePreset (w.user.getChildFile ("Bank/Kept.qzpreset"), "dry=\"-12\"");
    auto& header = w.open();
    const auto shown = header.getPresetMenu();
    ASSERT_GT (idOf (shown.menu, "Gone"), 0);

    // Another program removes a preset while the menu shows it: picked, it is said to be gone,
    // nothing loads, and it leaves the lists and the menu.
    ASSERT_TRUE (gone.deleteFile());
    w.undo().clearUndoHistory();
    header.headerMenuResult (idOf (shown.menu, "Gone"), shown);

    auto* notice = (*w.editor)->getRefusalNotice();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->getMessage(), "This preset is no longer there: it was deleted or moved elsewhere.");
    notice->close();
    EXPECT_FALSE (w.undo().canUndo()) << "nothing was loaded";
    // The current path stays empty, because nothing was loaded.
    EXPECT_EQ (w.manager().getCurrentPreset().getPath(), "");
    EXPECT_FALSE (w.manager().getLists().getUserList().contains (gone.getFullPathName()));
    EXPECT_EQ (idOf (header.getPresetMenu().menu, "Gone"), 0);

    // The menu opened again follows the folder (showPresetMenu does this first; a real menu
    // needs a display): presets moved away leave, new ones come.
    ASSERT_TRUE (w.user.getChildFile ("Elsewhere").createDirectory());
    ASSERT_TRUE (moved.moveFileTo (w.user.getChildFile ("Elsewhere/Moved.qzpreset")));
    writePreset (w.user.getChildFile ("Bank/New.qzpreset"));
    // The folders are rescanned, so the menu fetched next shows Elsewhere and New and no longer
    // shows Gone.
    header.followFolders();
    const auto opened = header.getPresetMenu();

    const auto lines = describe (opened.menu).joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("> Elsewhere\n")) << lines;
    EXPECT_EQ (idOf (opened.menu, "Gone"), 0) << lines;
    EXPECT_GT (idOf (opened.menu, "New"), 0) << lines;
    EXPECT_GT (idOf (opened.menu, "Kept"), 0) << lines;

    // Moved is looked up in the new menu, where it now sits under Elsewhere.
    header.headerMenuResult (idOf (opened.menu, "Moved"), opened);
    EXPECT_EQ (currentName (w), "Moved") << "the moved preset loads from its new place";
}
