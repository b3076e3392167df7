#include "unit/support/EditorTestSupport.h"
#include "unit/support/TestSupport.h"
#include "unit/support/TextFitWalk.h"

#include "editor/AboutComponent.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexPrefsComp.h"
#include "engine/ShardexProcessor.h"
#include "lookandfeel/ShardexLookAndFeel.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (TextFit, AboutBoxPreferencesAndWindowsFitTheirTextsInEveryLanguage)
{
    for (auto* code : { "en", "fr", "es", "pt" })
    {
        ScopedTestFolders folders;
        auto processor = corvel::createPluginInstance<ShardexProcessor>();
        ASSERT_TRUE (processor->getLocalisation().setLanguage (code));

        OpenEditor editor (*processor);
        auto& holder = editor->getWindowsHolder();
        holder.titleBarHeightFactor = 0.04f;
        holder.aboutWindowSize = { 0.45f, 0.55f };
        holder.freezerWindowSize = { 0.25f, 0.55f };
        holder.saveWindowSize = { 0.4f, 0.6f };
        holder.browserWindowSize = { 0.7f, 0.6f };
        holder.confirmWindowSize = { 0.45f, 0.3f };
        holder.tabBarDepthFactor = 0.06f;

        auto page = std::make_unique<ShardexPrefsComp> (*processor, *editor, ShardexPrefsComp::Themes {});
        auto& prefs = *page;
        ShardexPrefsComp::addAsTab (std::move (page), holder.getAboutAndPrefsTabs());
        prefs.getLanguageNoteLabel().setVisible (true);
        prefs.getFolderMessageLabel().setVisible (true);

        ShardexLookAndFeel productLook;
        qz::Shardex::AboutComponent about (*processor);
        about.setLookAndFeel (&productLook);
        editor->addChildComponent (about);

        // The product hands its factors in before its first size, which applies them.
        editor->setSize (1000, 526);

        for (auto size : { juce::Point<int> (1100, 579), juce::Point<int> (300, 158) })
        {
            editor->setSize (size.x, size.y);
            about.setBounds (editor->getLocalBounds());
            holder.showAboutAndPrefsWindow (true, 0);

            // The note of the language just chosen, in the page built in the previous one.
            prefs.getLanguageNoteLabel().setText (ShardexPrefsComp::getLanguageNote (code), juce::dontSendNotification);
            TextFitWalk walk;
            walk.walk (*editor);

            for (auto& problem : walk.problems)
                ADD_FAILURE() << code << " at " << size.x << " x " << size.y << ": " << problem;
        }

        editor->removeChildComponent (&about);
        about.setLookAndFeel (nullptr);
        processor->getLocalisation().setLanguage ("en");
    }
}
