#include "gallery/CaptionedShotsSheet.h"
#include "gallery/SamplePresetFolders.h"
#include "gallery/SheetSupport.h"
#include "editor/PluginWindowsHolder.h"
#include "editor/ShardexEditor.h"
#include "engine/ShardexLocalisedStringsManager.h"
#include "plugin/ShardexPlugin.h"
#include "presets_ui/PresetsBrowserTabbedComponent.h"

namespace gallery
{
namespace
{
/** Lets the browser find which roots hold presets, every banks tree of it list its folders
    and land its selection, and the information panels read what they show. */
bool settle (corvel::PresetsBrowserTabbedComponent& browser)
{
    auto settled = [&]
    {
        if (browser.isWalkingRoots() || browser.getRecentPage().getInfoPanel().isReading())
            return false;

        for (auto* page : browser.getPresetPages())
            if (page->getBanksTree().isScanning() || page->getBanksTree().getPendingSelection() != nullptr
                || page->getInfoPanel().isReading())
                return false;

        return true;
    };

    for (int waited = 0; ! settled(); waited += 10)
    {
        if (waited > 5000)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

/** The presets browser window as "Browse..." opens it over a 1100 x 579 editor, each of its
    tabs after a user preset was loaded, and a search in progress. */
class BrowserSheet : public CaptionedShotsSheet
{
public:
    explicit BrowserSheet (ShardexProcessor& processor) : CaptionedShotsSheet (true)
    {
        ShardexEditor editor (processor);
        auto& holder = editor.getWindowsHolder();
        editor.setSize (1000, 526);
        editor.setSize (1100, 579);

        auto& window = holder.getPresetsBrowserWindow();
        auto& browser = *holder.getPresetsBrowser();
        holder.showBrowserWindow (window);

        auto& manager = *processor.getPresetManager();
        // A factory preset, then a user one: both in the recent list, the user one current.
        manager.getCurrentPreset().loadPresetFileHere (juce::File (manager.getLists().getFactoryList()[0]));
        settle (browser);

        for (auto& path : manager.getLists().getUserList())
            if (path.endsWith ("Warm Pad" + manager.getRoots().extension))
                manager.getCurrentPreset().loadPresetFileHere (juce::File (path));

        settle (browser);
        const auto size = juce::String (window.getWidth()) + " x " + juce::String (window.getHeight());

        for (int tab = 0; tab < browser.getNumTabs(); ++tab)
        {
            browser.setCurrentTabIndex (tab);
            settle (browser);
            addShot ("Presets browser (" + size + "), tab \"" + browser.getTabNames()[tab] + "\"",
                     window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f));
        }

        browser.setCurrentTabIndex (browser.getTabIndex (corvel::PresetsBrowserTabbedComponent::userTab));
        // The field tells of its change by a message.
        browser.getSearchField().setText ("pad", true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        addShot ("Searching for \"pad\" (a preset's name or its bank's) on the tab \"user\"",
                 window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f));

        browser.getSearchField().clear();
        window.showWindow (false);
        fitToShots (window.getWidth());
    }
};

const SheetRegistration browserSheetRegistration ("browser", [] (SheetContext& context)
{
    SamplePresetFolders folders;
    auto processor = corvel::createPluginInstance<ShardexPlugin>();

    // The sheet's language, without writing it into any settings.
    ShardexLocalisedStringsManager (nullptr).setLanguage (context.language);

    bool written = false;
    {
        BrowserSheet sheet (*processor);
        written = writePng (sheet, context.folder.getChildFile ("browser.png"));
    }
    return written;
});
}
}
