/*
 * Checks the preferences page on an open product editor: its layout at 350 by 250, the language
 * box and how a choice reaches the editor's own page at once, the two theme boxes and where each
 * one writes, the version-check toggle, its placement as the first tab, and opening the wavetables
 * folder through the platform launcher. PageFixture builds a page whose theme callbacks are
 * recorded as words in calls. RecordingLauncher replaces the launcher with one that records each
 * argument list, and puts an empty launcher back when it is destroyed.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"

#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexPrefsComp.h"

#include <gtest/gtest.h>

using namespace shardex::test;
using juce::Rectangle;

namespace
{
/** A preferences page on an open editor, as the product's editor builds it, with the theme
    calls it makes written down. */
struct PageFixture
{
    // Members initialise in declaration order (folders, processor, editor, calls, page), so the
    // constructor body finds the processor and its editor ready before it builds the page.
    explicit PageFixture (bool defaultDark = true, bool currentDark = true)
    {
        ShardexPrefsComp::Themes themes;
        themes.defaultDark = defaultDark;
        themes.currentDark = currentDark;
        // Both callbacks capture this, so the fixture must outlive any use of them; each one
        // appends a two-word entry that the tests compare against afterwards.
        themes.setCurrentTheme = [this] (bool dark) { calls.add (dark ? "current dark" : "current light"); };
        themes.defaultThemeChanged = [this] (bool dark) { calls.add (dark ? "default dark" : "default light"); };
        page = std::make_unique<ShardexPrefsComp> (*processor, *editor, std::move (themes));
        page->setSize (350, 250);
    }

    juce::PropertiesFile& settings() { return processor->getSettings().getFile(); }

    ScopedTestFolders folders;
    std::unique_ptr<ShardexProcessor> processor = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor editor { *processor };
    juce::StringArray calls;
    std::unique_ptr<ShardexPrefsComp> page;
};

// Finds the first item with matching text and selects it with a synchronous notification, so the
// page's handler has run before choose returns; an absent item fails the test.
void choose (juce::ComboBox& box, const juce::String& itemText)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemText (i) == itemText)
            return box.setSelectedId (box.getItemId (i), juce::sendNotificationSync);

    FAIL() << "no item " << itemText;
}
}

TEST (PreferencesPage, LaysOutItsFiveLinesAt350By250)
{
    PageFixture f;
    auto& page = *f.page;

    EXPECT_EQ (page.getLanguageRow().getBounds(), Rectangle<int> (5, 15, 340, 20));
    EXPECT_EQ (page.getDefaultThemeRow().getBounds(), Rectangle<int> (5, 65, 340, 20));
    EXPECT_EQ (page.getCurrentThemeRow().getBounds(), Rectangle<int> (5, 90, 340, 20));
    EXPECT_EQ (page.getOpenWavesFolderButton().getBounds(), Rectangle<int> (49, 130, 242, 20));
    EXPECT_EQ (page.getCheckVersionToggle().getBounds(), Rectangle<int> (39, 170, 306, 20));

    // A line: the text right-aligned in the left 40 %, the control 0.6 of the rest.
    auto& row = page.getLanguageRow();
    // Worked layout: the row is 340 wide, 40 % of that gives the label 136, and 0.6 of the
    // remaining 204 gives the box 122 (from 122.4), starting at x 136.
    EXPECT_EQ (row.getLabel().getBounds(), Rectangle<int> (0, 0, 136, 20));
    EXPECT_EQ (page.getLanguageBox().getBounds(), Rectangle<int> (136, 0, 122, 20));
    EXPECT_EQ (row.getLabel().getFont().getHeight(), 18.0f);
    EXPECT_EQ (row.getLabel().getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (row.getLabel().getText(), "Language:");

    EXPECT_FALSE (page.getFolderMessageLabel().isVisible());
    EXPECT_EQ (page.getOpenWavesFolderButton().getButtonText(), "Open wavetables folder...");
    EXPECT_EQ (page.getCheckVersionToggle().getButtonText(), " Automatically check for new versions");
}

TEST (PreferencesPage, ListsTheKnownLanguagesAndAChoiceSetsTheLanguageWhichTheEditorShowsAtOnce)
{
    PageFixture f;
    auto& box = f.page->getLanguageBox();
    const auto& known = corvel::LocalisedStringsManager::getKnownLanguages();

    // The box must list exactly the known languages, in their order, as the name comparison below
    // shows.
    ASSERT_EQ (box.getNumItems(), known.size());
    juce::StringArray names;

    for (int i = 0; i < box.getNumItems(); ++i)
        names.add (box.getItemText (i));

    EXPECT_EQ (names, juce::StringArray (juce::String ("English"), juce::String::fromUTF8 ("Espa\xc3\xb1ol"),
                                         juce::String::fromUTF8 ("Fran\xc3\xa7" "ais"), juce::String::fromUTF8 ("Portugu\xc3\xaas (br)")));
    EXPECT_EQ (box.getText(), "English") << "the current language is selected";

    // The editor's own page, which the choice reaches without waiting for a tick.
    auto& shown = dynamic_cast<ShardexPrefsComp&> (*f.editor->getWindowsHolder().getAboutAndPrefsTabs().getTabContentComponent (0));

    // The page being clicked and the editor's own tab page are separate objects, so checking shown
    // proves the choice reaches other pages without a message pump.
    choose (box, juce::String::fromUTF8 ("Fran\xc3\xa7" "ais"));
    // Each choice writes a short language code both to the localisation and to the stored
    // "language" setting.
    EXPECT_EQ (f.processor->getLocalisation().getCurrentLanguage(), "fr");
    EXPECT_EQ (f.settings().getValue ("language"), "fr");
    EXPECT_EQ (shown.getLanguageRow().getLabel().getText(), juce::String::fromUTF8 ("Langue\xc2\xa0:"));
    EXPECT_EQ (shown.getLanguageBox().getText(), juce::String::fromUTF8 ("Fran\xc3\xa7" "ais"));

    choose (box, juce::String::fromUTF8 ("Portugu\xc3\xaas (br)"));
    EXPECT_EQ (f.settings().getValue ("language"), "pt");
    EXPECT_EQ (shown.getLanguageRow().getLabel().getText(), "Idioma:");

    choose (box, "English");
    EXPECT_EQ (f.settings().getValue ("language"), "en");
    EXPECT_EQ (shown.getLanguageRow().getLabel().getText(), "Language:");

    // A page built in another language selects it.
    PageFixture french;
    // The language is set before the page is built, so the new page's box opens on the entry for
    // "es"; setting "en" afterwards keeps the change from reaching later tests.
    french.processor->getLocalisation().setLanguage ("es");
    // An empty Themes argument is passed, so this page has no recorded theme callbacks.
    ShardexPrefsComp page (*french.processor, *french.editor, {});
    EXPECT_EQ (page.getLanguageBox().getText(), juce::String::fromUTF8 ("Espa\xc3\xb1ol"));
    french.processor->getLocalisation().setLanguage ("en");
}

TEST (PreferencesPage, TheDefaultThemeGoesIntoTheSharedSettingsAndTheCurrentOneToTheEditor)
{
    // The default is dark and the current theme light, so the two boxes open on different entries.
    PageFixture f (true, false);
    EXPECT_EQ (f.page->getDefaultThemeBox().getText(), "Dark");
    EXPECT_EQ (f.page->getCurrentThemeBox().getText(), "Light");

    choose (f.page->getDefaultThemeBox(), "Light");
    // Light is stored as "1" and Dark as "0", and only the default-theme callback fires, so the
    // open editor's theme is left alone.
    EXPECT_EQ (f.settings().getValue ("defaultTheme"), "1");
    choose (f.page->getDefaultThemeBox(), "Dark");
    EXPECT_EQ (f.settings().getValue ("defaultTheme"), "0");
    EXPECT_EQ (f.calls, juce::StringArray ({ "default light", "default dark" })) << "the open editor's theme stays";

    // Written through the one settings object every instance shares.
    auto other = corvel::createPluginInstance<ProductWithEditor>();
    // Another instance reaches the same settings file object, so a default written from one page
    // is what every instance reads.
    EXPECT_EQ (&other->getSettings().getFile(), &f.settings());

    f.calls.clear();
    choose (f.page->getCurrentThemeBox(), "Dark");
    choose (f.page->getCurrentThemeBox(), "Light");
    EXPECT_EQ (f.calls, juce::StringArray ({ "current dark", "current light" }));
}

TEST (PreferencesPage, TheUpdateToggleSetsTheEditorsCheckOnStart)
{
    PageFixture f;
    auto& toggle = f.page->getCheckVersionToggle();
    // The toggle starts on; each click flips the editor's flag, and the loop pumps messages
    // because that change may arrive asynchronously.
    EXPECT_TRUE (toggle.getToggleState());

    toggle.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! f.editor->shouldCheckVersionOnStartup(); }));
    EXPECT_EQ (f.settings().getValue ("checkVersionOnStartup"), "0");

    toggle.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return f.editor->shouldCheckVersionOnStartup(); }));
    EXPECT_EQ (f.settings().getValue ("checkVersionOnStartup"), "1");
}

TEST (PreferencesPage, IsTheFirstTabOfTheAboutAndPreferencesPanelInTheWindowsLook)
{
    PageFixture f;
    auto& holder = f.editor->getWindowsHolder();
    auto& tabs = holder.getAboutAndPrefsTabs();
    auto* page = f.page.get();
    // The editor's own page is removed first so the fixture's page becomes the only tab; addAsTab
    // takes the unique_ptr, which is why the raw pointer was taken beforehand.
    tabs.clearTabs(); // the product editor's own page
    ShardexPrefsComp::addAsTab (std::move (f.page), tabs);

    ASSERT_EQ (tabs.getNumTabs(), 1);
    EXPECT_EQ (tabs.getTabContentComponent (0), page);
    EXPECT_EQ (tabs.getTabNames()[0], "Preferences");
    EXPECT_EQ (tabs.getTabBackgroundColour (0), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (&page->getLookAndFeel(), &f.editor->getAboutAndPrefsLookAndFeel());
    EXPECT_TRUE (tabs.getTabbedButtonBar().getTabButton (0)->getTriggeredOnMouseDown());

    holder.showAboutAndPrefsWindow (true, 0);
    // Either condition is accepted after asking the holder to show tab 0.
    EXPECT_TRUE (page->isShowing() || page->isVisible());
}

namespace
{
/** The launcher's calls, for the lifetime of the object. */
struct RecordingLauncher
{
    RecordingLauncher()
    {
        // The stub returns true, so the page treats every launch as having succeeded.
        corvel::platform::setLauncherForTests ([this] (const juce::StringArray& args) { calls.add (args); return true; });
    }

    ~RecordingLauncher() { corvel::platform::setLauncherForTests ({}); }

    juce::Array<juce::StringArray> calls;
};
}

TEST (PreferencesPage, OpensAMissingWavetableFolderOnlyOnceItIsMadeAndAsOneArgument)
{
    // A data folder whose name a shell would run.
    ScopedTestFolders folders;
    // The folder name contains shell substitution syntax; were the path passed through a shell,
    // files x and y would appear in the root, which is also the working directory and PWD.
    const auto systemData = folders.root.getChildFile ("$(touch x)`touch y`");
    ScopedEnv env ("SHARDEX_SYSTEM_DATA_DIR", systemData.getFullPathName().toRawUTF8());
    ScopedEnv workingDirectory ("PWD", folders.root.getFullPathName().toRawUTF8());
    const auto previousDirectory = juce::File::getCurrentWorkingDirectory();
    folders.root.setAsCurrentWorkingDirectory();

    auto processor = corvel::createPluginInstance<ProductWithEditor>();
    OpenEditor editor (*processor);
    ShardexPrefsComp page (*processor, *editor, {});
    page.setSize (350, 250);
    // The wavetables folder comes from the preset manager's roots and must lie under the system
    // data folder; deleting it forces the click to make it again.
    const auto waves = ShardexProcessor::getWavesFolder (&processor->getPresetManager()->getRoots());
    ASSERT_TRUE (waves.getFullPathName().startsWith (systemData.getFullPathName()));
    ASSERT_TRUE (waves.deleteRecursively());

    RecordingLauncher launcher;
    page.getOpenWavesFolderButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return launcher.calls.size() == 1; }));
    EXPECT_TRUE (waves.isDirectory()) << "the missing folder is made again";
    // The launcher gets exactly two arguments, xdg-open and the full path as a single element.
    EXPECT_EQ (launcher.calls[0], juce::StringArray (juce::String ("xdg-open"), waves.getFullPathName()));
    EXPECT_FALSE (page.getFolderMessageLabel().isVisible());
    EXPECT_FALSE (folders.root.getChildFile ("x").exists());
    EXPECT_FALSE (folders.root.getChildFile ("y").exists());

    // A folder that cannot be made: a message, and nothing launched.
    ASSERT_TRUE (waves.deleteRecursively());
    {
        // With the parent read-only the folder cannot be made again, so the page must show its
        // message instead of launching.
        ScopedReadOnlyFolder readOnly (waves.getParentDirectory());
        ASSERT_TRUE (readOnly.isReadOnly());
        page.getOpenWavesFolderButton().triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return page.getFolderMessageLabel().isVisible(); }));
    }

    // Still one call: the failed attempt launched nothing.
    EXPECT_EQ (launcher.calls.size(), 1);
    EXPECT_FALSE (waves.exists());
    EXPECT_EQ (page.getFolderMessageLabel().getText(), "The wavetables folder could not be created");
    // The message sits at y 150, between the button at 130 and the toggle at 170.
    EXPECT_EQ (page.getFolderMessageLabel().getBounds(), Rectangle<int> (5, 150, 340, 20)) << "in the gap under the button";

    // The working directory changed earlier is restored last.
    previousDirectory.setAsCurrentWorkingDirectory();
}
