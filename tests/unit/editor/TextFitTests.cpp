/*
 * Checks that the texts of the editor's windows and panels fit where they are drawn, in English,
 * French, Spanish and Portuguese. Each test sets the language on a fresh processor, opens and lays
 * out the components at set sizes, hands them to a TextFitWalk, and reports each collected problem
 * as a failure. Only the first test excuses some problems: those TextFitWalk knows as accepted
 * cuts and, at the smallest editor size, the preset details' labels. Each round sets English back
 * before the next language.
 */
#include "unit/support/EditorTestSupport.h"
#include "unit/support/LookTestSupport.h"
#include "unit/support/PresetTestSupport.h"
#include "unit/support/ProductWithEditor.h"
#include "unit/support/TestSupport.h"
#include "unit/support/TextFitWalk.h"

#include "controls/SplintPresetConverterComponent.h"
#include "editor/AboutComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexEditor.h"
#include "editor/ShardexPrefsComp.h"
#include "lookandfeel/PluginWindowsLookAndFeel.h"
#include "panels/ShardexMainComponent.h"
#include "presets_ui/CreateBankComponent.h"
#include "presets_ui/PresetWindowLayouts.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "presets_ui/RecentPresetsTableComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (TextFit, AboutBoxPreferencesWindowsSplintOfferAndEffectPanelsFitTheirTextsInEveryLanguage)
{
    for (auto* code : { "en", "fr", "es", "pt" })
    {
        ScopedTestFolders folders;
        auto processor = corvel::createPluginInstance<ProductWithEditor>();
        // ASSERT_TRUE returns from the whole test, so a language that cannot be set ends every
        // later round too.
        ASSERT_TRUE (processor->getLocalisation().setLanguage (code));

        OpenEditor editor (*processor);
        auto& product = dynamic_cast<ShardexEditor&> (*editor.get());
        auto& holder = editor->getWindowsHolder();
        auto& prefs = dynamic_cast<ShardexPrefsComp&> (*holder.getAboutAndPrefsTabs().getTabContentComponent (0));
        prefs.getFolderMessageLabel().setVisible (true);
        auto& about = product.getAboutBox();
        about.setVisible (true);

        // The full size and the smallest one; the effect panels are walked only at 1100 wide and
        // the small-detail excuse applies only at 300 wide.
        for (auto size : { juce::Point<int> (1100, 579), juce::Point<int> (300, 158) })
        {
            editor->setSize (size.x, size.y);
            // Shown again at each size, on tab 0, the preferences component taken above.
            holder.showAboutAndPrefsWindow (true, 0);
            TextFitWalk walk;
            walk.walk (about);

            // Null entries in the holder's windows are skipped.
            for (auto& window : holder.getWindows())
                if (window != nullptr)
                    walk.walk (*window);

            // The offer to import Splint presets, where the main panel places it and in the look
            // it is shown with.
            auto& prompt = product.getMainPanel().getImportPrompt();
            // The prompt gets the windows look before the walk, so its texts are measured in the
            // look it is shown with.
            prompt.setLookAndFeel (&product.getWindowsLookAndFeel());
            walk.walk (prompt);

            // The effect panels and the modulation area at the editor's first size.
            if (size.x == 1100)
                for (auto* child : product.getMainPanel().getChildren())
                    if (child != &prompt)
                        walk.walk (*child);

            // At the smallest size the browsers, never larger than the editor, write their
            // preset details' field names a few pixels high, as the layout table allows.
            auto isSmallDetail = [&] (const juce::String& problem)
            { return size.x == 300 && problem.contains ("> corvel::PresetInfoComponent[2] > juce::Label["); };

            // A problem fails the test unless it is a known cut or, at 300 wide, a label in the
            // preset details' path the lambda matches.
            for (auto& problem : walk.problems)
                if (! TextFitWalk::isKnownCut (problem) && ! isSmallDetail (problem))
                    ADD_FAILURE() << code << " at " << size.x << " x " << size.y << ": " << problem;
        }

        processor->getLocalisation().setLanguage ("en");
    }
}

TEST (TextFit, PresetsTableAndRecentTabFitTheirTextsInEveryLanguage)
{
    for (auto* code : { "en", "fr", "es", "pt" })
    {
        EditorPresetWorld world;
        writePreset (world.user.getChildFile ("Pads/Warm.qzpreset"));
        auto& processor = world.start();
        ASSERT_TRUE (processor.getLocalisation().setLanguage (code));
        // Loaded after the language is set and before the recent table is built.
        world.manager().getCurrentPreset().loadPresetFile (world.user.getChildFile ("Pads/Warm.qzpreset"), nullptr);

        corvel::PluginWindowsLookAndFeel look;
        // Makes the windows look the default for this scope, so the components built below draw in
        // it.
        ScopedDefaultLook installed (look);
        corvel::RecentPresetsTableComponent recent (world.manager());

        // The browser's smallest window and a large one, laid out as the browser does.
        for (auto size : { juce::Point<int> (590, 250), juce::Point<int> (1000, 520) })
        {
            // A new browser for each size; search, clear and icon exist only because layoutBrowser
            // takes them.
            corvel::PresetsBrowserTabbedComponent browser (world.manager(), 2, 0);
            juce::TextEditor search;
            juce::TextButton clear;
            juce::DrawablePath icon;
            browser.setSize (size.x, size.y);
            // The table starts 30 pixels down and fills the rest, so 590 x 250 gives 590 x 220,
            // before layoutBrowser places it as the browser does.
            recent.setBounds (0, 30, size.x, size.y - 30);
            corvel::layoutBrowser (browser, search, clear, icon, recent);
            // Refreshed and pumped so that the rows are laid out before the walk.
            recent.getPresetsTable().refreshContent();
            pumpMessages (20);

            TextFitWalk walk;
            walk.walk (recent);

            for (auto& problem : walk.problems)
                ADD_FAILURE() << code << " at " << size.x << " x " << size.y << ": " << problem;
        }

        processor.getLocalisation().setLanguage ("en");
    }
}

TEST (TextFit, SaveWindowWithItsCreateBankPanelOpenFitsItsTextsInEveryLanguage)
{
    for (auto* code : { "en", "fr", "es", "pt" })
    {
        ScopedTestFolders folders;
        auto processor = corvel::createPluginInstance<ProductWithEditor>();
        ASSERT_TRUE (processor->getLocalisation().setLanguage (code));
        OpenEditor editor (*processor);
        auto& holder = editor->getWindowsHolder();

        // The preset save window and the MIDI preset save window, each with its create-bank panel
        // open.
        for (auto* window : { &holder.getSavePresetWindow(), &holder.getSaveMidiPresetWindow() })
        {
            holder.showSaveWindow (*window);
            auto& dialog = window->getDialog();
            dialog.openCreateBankPanel();
            // Waits for the panel's animation to end so it is walked at its final size; the next
            // assert checks that it opened.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return ! dialog.getAnimator().isAnimating (&dialog.getCreateBankPanel()); }));
            ASSERT_GT (dialog.getCreateBankPanel().getHeight(), 0);

            TextFitWalk walk;
            walk.walk (*window);

            for (auto& problem : walk.problems)
                ADD_FAILURE() << code << ": " << problem;

            // Hidden before the next window is shown.
            window->showWindow (false);
        }

        processor->getLocalisation().setLanguage ("en");
    }
}
