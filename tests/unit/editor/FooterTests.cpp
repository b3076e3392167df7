/*
 * Tests of the editor's footer: which of its buttons show and are enabled as MIDI is switched on,
 * as MIDI learn runs and as colours change, the MIDI menu with its input channels and its user and
 * factory map lists, the map button's text, and the confirm dialog for saving over a map. The
 * helpers search popup menus either through every submenu or at one level only, and collect ticked
 * ids. MidiSettingsLog records processor listener calls as text, so a test can check that only a
 * real change is reported. MapWorld saves maps with a first instance and builds the instance under
 * test afterwards in start, so its lists read those files.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "core/params/Param.h"
#include "editor/PluginFooterComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "lookandfeel/ColourIds.h"
#include "presets_ui/NonModalTopWindow.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
using Footer = corvel::PluginFooterComponent;

/** The item of that id anywhere in the menu, or null. */
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, int id)
{
    // Passing true makes the iterator descend into submenus; the returned pointer points into the
    // menu and is valid only while the menu stays unchanged.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();

    return nullptr;
}

/** The direct item or submenu of that text, or null. */
const juce::PopupMenu::Item* findText (const juce::PopupMenu& menu, const juce::String& text)
{
    // Searches only the given menu's own level; a nested item is found by calling again on the
    // submenu.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();

    return nullptr;
}

// Collects the ids of ticked items at any depth, in menu order.
juce::Array<int> tickedIds (const juce::PopupMenu& menu)
{
    juce::Array<int> ids;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            ids.add (it.getItem().itemID);

    return ids;
}

/** Writes down the MIDI settings the processor reports. */
struct MidiSettingsLog : corvel::PluginProcessor::Listener
{
    // Each call appends name=value with booleans as 0 or 1, so a test can compare the exact
    // sequence of reports.
    void midiEnabledChanged (corvel::PluginProcessor&, bool enabled) override { calls.add ("enabled=" + juce::String ((int) enabled)); }
    void midiProgramChangeEnabledChanged (corvel::PluginProcessor&, bool enabled) override { calls.add ("programs=" + juce::String ((int) enabled)); }
    void midiChannelChanged (corvel::PluginProcessor&, int channel) override { calls.add ("channel=" + juce::String (channel)); }

    juce::StringArray calls;
};

/** The product with MIDI maps saved in its user and factory map folders before it starts,
    so both lists hold them: "b" and "Bank/Sub/c" among the user maps, "f" in the factory. */
struct MapWorld
{
    // The first instance only serves to find the two map folders and to save maps there; it is
    // destroyed when the constructor ends.
    MapWorld()
    {
        auto first = corvel::createPluginInstance<ProductWithEditor>();
        auto& maps = *first->getMidiMapManager();
        user = maps.getRoots().user;
        factory = maps.getRoots().factory;

        for (auto file : { user.getChildFile ("b.qzpreset"), user.getChildFile ("Bank/Sub/c.qzpreset"),
                           factory.getChildFile ("f.qzpreset") })
        {
            // Creates Bank/Sub before the save, which writes into that folder.
            file.getParentDirectory().createDirectory();
            EXPECT_TRUE (maps.getFileOperations().savePreset (file)) << file.getFullPathName();
        }
    }

    // Builds the instance under test after the maps exist, so both its lists hold them.
    ShardexProcessor& start()
    {
        processor = corvel::createPluginInstance<ProductWithEditor>();
        return *processor;
    }

    // Valid only after start, as processor is null until then.
    corvel::PresetFileManager& maps() { return *processor->getMidiMapManager(); }

    ScopedTestFolders folders;
    juce::File user, factory;
    std::unique_ptr<ShardexProcessor> processor;
};
}

TEST (Footer, WithoutFrameworkParametersTheMidiPartsStayHiddenUntilMidiIsSwitchedOn)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    // The test relies on the product having no framework parameters.
    ASSERT_EQ (p->getParamSet().size(), 0);
    OpenEditor editor (*p);
    auto& footer = editor->getFooter();

    EXPECT_FALSE (footer.getMidiButton()->isVisible());
    EXPECT_FALSE (footer.getMidiMapButton()->isVisible());
    EXPECT_FALSE (footer.getStopLearnButton()->isVisible());
    EXPECT_TRUE (footer.getTooltipLine().isVisible());
    EXPECT_TRUE (footer.getTooltipLine().isFollowingPointer());
    EXPECT_TRUE (footer.getFreezerButton()->isVisible());
    EXPECT_TRUE (footer.getPreferencesButton()->isVisible());
    EXPECT_EQ (footer.getFreezerButton()->getTooltip(), "Freeze Parameters...");
    EXPECT_EQ (footer.getPreferencesButton()->getTooltip(), "Preferences...");
    EXPECT_EQ (footer.getMidiMapButton()->getButtonText(), "MIDI...");

    // A later report of MIDI switched on shows the map button; a colour change hides it again.
    p->setMidiEnabled (true);
    EXPECT_TRUE (footer.getMidiMapButton()->isVisible());
    EXPECT_EQ (footer.getMidiButton()->getTooltip(), "Disable MIDI");
    // After this colour change, the MIDI switch and the map button are hidden again while freezer
    // and preferences stay.
    footer.setColour (corvel::colourIds::barIcon, juce::Colours::red);
    EXPECT_FALSE (footer.getMidiMapButton()->isVisible());
    EXPECT_FALSE (footer.getMidiButton()->isVisible());
    EXPECT_TRUE (footer.getFreezerButton()->isVisible());
    EXPECT_EQ (footer.getFreezerButton()->getTooltip(), "Freeze Parameters...");

    // The icons are drawn again in the new colour (the switch, on, shows its "on" image).
    for (auto* b : { footer.getFreezerButton(), footer.getPreferencesButton() })
    {
        // Each icon's normal image is a path whose fill must carry the new colour.
        auto* icon = dynamic_cast<juce::DrawablePath*> (dynamic_cast<juce::DrawableButton*> (b)->getNormalImage());
        ASSERT_NE (icon, nullptr);
        EXPECT_EQ (icon->getFill().colour, juce::Colours::red) << b->getTooltip();
    }
}

TEST (Footer, FreezerButtonAndMenuItemsOpenTheirWindows)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor editor (*p);
    auto& footer = editor->getFooter();
    auto& holder = editor->getWindowsHolder();

    // Menu ids are fed straight to the handler, without opening the menu.
    footer.menuItemChosen (Footer::saveAsItemId, {});
    EXPECT_TRUE (holder.getSaveMidiPresetWindow().isShown());
    footer.menuItemChosen (Footer::browseItemId, {});
    EXPECT_TRUE (holder.getMidiBrowserWindow().isShown());

    footer.getFreezerButton()->triggerClick();
    // The freezer click is handled asynchronously, so messages are pumped until the window shows.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return holder.getFreezerWindow().isShown(); }));

    int preferencesClicks = 0;
    // Preferences is not a window of the holder: the click only calls this callback.
    footer.onPreferencesClicked = [&] { ++preferencesClicks; };
    footer.getPreferencesButton()->triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return preferencesClicks == 1; }));
}

TEST (Footer, MidiSwitchSetsBothFlagsAndShowsTheMapButton)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    // One framework parameter is enough to make the MIDI switch visible.
    p->getParamSet().addParam (std::make_unique<corvel::Param> ("depth", "Depth", "", 0.0, 10.0, 0.0, 0.0));
    OpenEditor editor (*p);
    auto& footer = editor->getFooter();

    EXPECT_TRUE (footer.getMidiButton()->isVisible());
    EXPECT_FALSE (footer.getMidiMapButton()->isVisible());
    EXPECT_EQ (footer.getMidiButton()->getTooltip(), "Enable MIDI");

    footer.getMidiButton()->triggerClick();
    // One click of the switch turns on both MIDI and program changes.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return p->isMidiEnabled(); }));
    EXPECT_TRUE (p->isMidiProgramChangeEnabled());
    EXPECT_TRUE (footer.getMidiMapButton()->isVisible());
    EXPECT_EQ (footer.getMidiButton()->getTooltip(), "Disable MIDI");

    // The colour rebuild keeps the switch's state and tooltip.
    footer.setColour (corvel::colourIds::iconDown, juce::Colours::orange);
    EXPECT_TRUE (footer.getMidiButton()->getToggleState());
    EXPECT_TRUE (footer.getMidiButton()->getClickingTogglesState());
    EXPECT_EQ (footer.getMidiButton()->getTooltip(), "Disable MIDI");
    EXPECT_TRUE (footer.getMidiMapButton()->isVisible());
}

TEST (Footer, MidiLearnFollowsTheEditedParameterBlinksAndEndsWhenMidiIsSwitchedOff)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    auto* depth = p->getParamSet().addParam (std::make_unique<corvel::Param> ("depth", "Depth", "", 0.0, 10.0, 0.0, 0.0));
    p->setMidiEnabled (true);
    OpenEditor editor (*p);
    auto& footer = editor->getFooter();
    auto& stop = *footer.getStopLearnButton();

    // While learning, the stop button replaces the map button and the other footer buttons are
    // disabled.
    footer.menuItemChosen (Footer::midiLearnItemId, {});
    EXPECT_TRUE (footer.isMidiLearnActive());
    EXPECT_TRUE (stop.isVisible());
    EXPECT_FALSE (footer.getMidiMapButton()->isVisible());

    for (auto* b : { footer.getMidiButton(), footer.getFreezerButton(), footer.getPreferencesButton(),
                     (juce::Button*) footer.getMidiMapButton() })
        EXPECT_FALSE (b->isEnabled());

    // The parameter the user edits becomes the target.
    depth->setValue (corvel::Param::edit, nullptr, 4.0);
    EXPECT_EQ (p->getMidiControl().getLearnTarget(), "depth");

    // Five ticks of 400 ms: the text alternates between the blink and the plain colour.
    const auto plain = footer.findColour (corvel::colourIds::barButtonText);
    const auto blink = footer.findColour (corvel::colourIds::footerToggleOnText);
    // Equal colours would let the alternation check pass whatever blink() did.
    ASSERT_NE (plain, blink);

    for (int tick = 0; tick < 5; ++tick)
    {
        footer.blink();
        // Even ticks show the blink colour and odd ticks the plain one.
        EXPECT_EQ (stop.findColour (juce::TextButton::textColourOffId), tick % 2 == 0 ? blink : plain) << tick;
    }

    // Switching MIDI off ends learning: the stop button hides with its plain colour, the target is
    // cleared and the buttons are enabled again.
    p->setMidiEnabled (false);
    EXPECT_FALSE (footer.isMidiLearnActive());
    EXPECT_FALSE (stop.isVisible());
    EXPECT_EQ (stop.findColour (juce::TextButton::textColourOffId), plain);
    EXPECT_TRUE (p->getMidiControl().getLearnTarget().isEmpty());

    for (auto* b : { footer.getMidiButton(), footer.getFreezerButton(), footer.getPreferencesButton() })
        EXPECT_TRUE (b->isEnabled());

    // Not learning any more: edits choose nothing.
    depth->setValue (corvel::Param::edit, nullptr, 6.0);
    EXPECT_TRUE (p->getMidiControl().getLearnTarget().isEmpty());
}

TEST (Footer, InputChannelsTickTheSetChannelAndOnlyAChangeIsTold)
{
    ScopedTestFolders folders;
    auto p = corvel::createPluginInstance<ProductWithEditor>();
    // Set before the editor opens, so the menu is built with it.
    p->setMidiChannel (5);
    OpenEditor editor (*p);
    auto& footer = editor->getFooter();
    MidiSettingsLog log;
    p->addListener (&log);

    auto* input = findText (footer.getMidiMenu(), "Input");
    ASSERT_NE (input, nullptr);
    ASSERT_NE (input->subMenu, nullptr);
    // Channel ids are 1000 plus the channel: 1005 for channel 5, 1000 for all channels, 1016 for
    // channel 16.
    EXPECT_EQ (tickedIds (*input->subMenu), juce::Array<int> ({ 1005 }));
    EXPECT_EQ (findItem (footer.getMidiMenu(), 1000)->text, "All Channels");
    EXPECT_EQ (findItem (footer.getMidiMenu(), 1016)->text, "Channel 16");

    // Choosing the channel already set reports nothing to listeners.
    footer.makeMenuResultHandler() (1005);
    EXPECT_TRUE (log.calls.isEmpty()) << log.calls.joinIntoString (", ");

    // Id 1000 sets channel 0 and is reported once.
    footer.makeMenuResultHandler() (1000);
    EXPECT_EQ (log.calls, juce::StringArray ({ "channel=0" }));
    EXPECT_EQ (p->getMidiChannel(), 0);
    EXPECT_EQ (tickedIds (footer.getMidiMenu()), juce::Array<int> ({ 1000 }));

    footer.makeMenuResultHandler() (1012);
    EXPECT_EQ (tickedIds (footer.getMidiMenu()), juce::Array<int> ({ 1012 }));
    p->removeListener (&log);
}

TEST (Footer, MapMenuListsUserAndFactoryMapsInNestedBanksWithSaveForUserMapsOnly)
{
    MapWorld world;
    auto& p = world.start();
    OpenEditor editor (p);
    auto& footer = editor->getFooter();
    const auto& menu = footer.getMidiMenu();

    juce::StringArray texts;

    // Only the top level is listed, with separators written as "-".
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? "-" : it.getItem().text);

    EXPECT_EQ (texts.joinIntoString ("|"),
               "Input|-|MIDI Learn...|-|Save|Save as...|-|Browse...|USER Presets:|b|Bank|FACTORY Presets:|f");

    auto* bank = findText (menu, "Bank");
    ASSERT_NE (bank->subMenu, nullptr);
    auto* sub = findText (*bank->subMenu, "Sub");
    ASSERT_NE (sub, nullptr);
    ASSERT_NE (sub->subMenu, nullptr);
    // Map items are numbered in list order from 5, user maps before factory ones, the nested c
    // included.
    EXPECT_EQ (findText (menu, "b")->itemID, 5);
    EXPECT_EQ (findText (*sub->subMenu, "c")->itemID, 6);
    EXPECT_EQ (findText (menu, "f")->itemID, 7);
    // The file list keeps the same order as the ids.
    EXPECT_EQ (footer.getMapMenuFiles(), juce::Array<juce::File> ({ world.user.getChildFile ("b.qzpreset"),
                                                                    world.user.getChildFile ("Bank/Sub/c.qzpreset"),
                                                                    world.factory.getChildFile ("f.qzpreset") }));

    // Loading a factory map disables "Save"; a user map enables it. Nothing is ticked.
    footer.menuItemChosen (7, footer.getMapMenuFiles());
    EXPECT_EQ (world.maps().getCurrentPreset().getPath(), world.factory.getChildFile ("f.qzpreset").getFullPathName());
    EXPECT_FALSE (findItem (menu, Footer::saveItemId)->isEnabled);
    footer.menuItemChosen (6, footer.getMapMenuFiles());
    EXPECT_TRUE (findItem (menu, Footer::saveItemId)->isEnabled);
    // Map items are never ticked; only the channel is.
    EXPECT_EQ (tickedIds (menu), juce::Array<int> ({ 1000 }));  // all channels, no map

    // An id beyond the list changes nothing.
    footer.menuItemChosen (40, footer.getMapMenuFiles());
    EXPECT_EQ (world.maps().getCurrentPreset().getPath(), world.user.getChildFile ("Bank/Sub/c.qzpreset").getFullPathName());
}

TEST (Footer, AMenuResultLoadsTheMapItShowedEvenAfterTheListChanged)
{
    MapWorld world;
    auto& p = world.start();
    OpenEditor editor (p);
    auto& footer = editor->getFooter();

    const int idOfB = findText (footer.getMidiMenu(), "b")->itemID;
    // The handler is taken while the menu is as shown, before the list changes.
    auto chosen = footer.makeMenuResultHandler();  // the menu as shown

    // While it is open, a save adds a map that sorts first: every later id moves on.
    ASSERT_TRUE (world.maps().getFileOperations().savePreset (world.user.getChildFile ("a.qzpreset")));
    world.maps().getLists().refreshUserList();
    ASSERT_NE (findText (footer.getMidiMenu(), "b")->itemID, idOfB);

    // The handler still loads b, as it resolves ids against the list of its own time.
    chosen (idOfB);
    EXPECT_EQ (world.maps().getCurrentPreset().getPath(), world.user.getChildFile ("b.qzpreset").getFullPathName());
}

TEST (Footer, MapButtonNamesTheLoadedMapWithItsDirtyMarkerFromTheFileName)
{
    MapWorld world;
    auto& p = world.start();
    // A file name ending in an asterisk checks that the name is kept apart from the dirty marker.
    ASSERT_TRUE (world.maps().getFileOperations().savePreset (world.user.getChildFile ("Keys*.qzpreset")));
    world.maps().getLists().refreshUserList();
    OpenEditor editor (p);
    auto& footer = editor->getFooter();
    auto& button = *footer.getMidiMapButton();

    // Loaded from outside the footer (the browser, a state): the text follows at once.
    world.maps().getCurrentPreset().loadPresetFile (world.user.getChildFile ("b.qzpreset"), nullptr);
    EXPECT_EQ (button.getButtonText(), "MIDI: b");

    world.maps().getCurrentPreset().loadPresetFile (world.user.getChildFile ("Keys*.qzpreset"), nullptr);
    EXPECT_EQ (button.getButtonText(), "MIDI: Keys*");

    p.getMidiMapper().mapController (21, "dry");
    // Mapping a controller makes the map dirty; the text follows through posted messages, hence
    // the pumping.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.getButtonText() == "MIDI: Keys* *"; })) << button.getButtonText();

    ASSERT_TRUE (world.maps().getFileOperations().savePreset (world.user.getChildFile ("Keys*.qzpreset")));
    // Saving over the map clears the marker.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return button.getButtonText() == "MIDI: Keys*"; })) << button.getButtonText();

    // The current map deleted: no name, and nothing to save over.
    ASSERT_TRUE (world.maps().getFileOperations().deletePreset (world.user.getChildFile ("Keys*.qzpreset")));
    EXPECT_EQ (button.getButtonText(), "MIDI...");
    EXPECT_FALSE (findItem (footer.getMidiMenu(), Footer::saveItemId)->isEnabled);
    EXPECT_EQ (findText (footer.getMidiMenu(), "Keys*"), nullptr);
}

TEST (Footer, ConfirmingTheUpdateOverwritesTheCurrentMapAndCancelOnlyCloses)
{
    MapWorld world;
    auto& p = world.start();
    OpenEditor editor (p);
    auto& footer = editor->getFooter();
    auto& window = *footer.getSaveMidiMapConfirmWindow();
    auto& dialog = *footer.getConfirmDialog();
    const auto file = world.user.getChildFile ("b.qzpreset");

    EXPECT_EQ (window.getName(), "Save Preset");
    EXPECT_EQ (dialog.getMessageLabel().getText(), "Update midi preset with current mapping?");
    EXPECT_EQ (dialog.getFirstButton().getButtonText(), "cancel");
    EXPECT_EQ (dialog.getSecondButton().getButtonText(), "ok");

    world.maps().getCurrentPreset().loadPresetFile (file, nullptr);
    p.getMidiMapper().mapController (21, "dry");
    const auto before = file.loadFileAsString();

    // Cancel first, then ok: the file stays as it was only when the dialog was cancelled.
    for (const bool ok : { false, true })
    {
        footer.menuItemChosen (Footer::saveItemId, {});
        EXPECT_TRUE (window.isShown());
        (ok ? dialog.getSecondButton() : dialog.getFirstButton()).triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isShown(); }));
        EXPECT_EQ (file.loadFileAsString() == before, ! ok) << ok;
    }

    // The ok save leaves the map clean.
    EXPECT_FALSE (world.maps().getCurrentPreset().isDirty());

    // A factory map loaded while the question is open is never saved over.
    const auto factoryMap = world.factory.getChildFile ("f.qzpreset");
    const auto factoryBefore = factoryMap.loadFileAsString();
    footer.menuItemChosen (Footer::saveItemId, {});
    // A factory map loaded while the question is open is not written when ok is then clicked.
    world.maps().getCurrentPreset().loadPresetFile (factoryMap, nullptr);
    p.getMidiMapper().mapController (22, "dry");
    dialog.getSecondButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! window.isShown(); }));
    EXPECT_EQ (factoryMap.loadFileAsString(), factoryBefore);
}

TEST (Footer, ALinkLoopInTheMapFoldersDoesNotStopTheEditorOpening)
{
    MapWorld world;
    const auto loop = world.user.getChildFile ("Bank/loop");
    // A link inside the user folder pointing back at that folder makes the folder tree endless.
    ASSERT_TRUE (world.user.createSymbolicLink (loop, true));
    auto& p = world.start();
    OpenEditor editor (p);

    ASSERT_NE (editor.get(), nullptr);
    // The menu is still built, with the user map b in it.
    EXPECT_NE (findText (editor->getFooter().getMidiMenu(), "b"), nullptr);
}
