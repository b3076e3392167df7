#pragma once

#include "presets_ui/AnimatedTabbedComponent.h"
#include "presets_ui/PresetsBrowserComponent.h"

namespace corvel
{
class PresetFileManager;
class RecentPresetsTableComponent;

/** The preset browser window's content: one page per preset root and the recent presets;
    the look-and-feel places its search box and sizes the pages' rows.

    For now it keeps what it is made for (the preset manager, the banks trees' folder icon
    style, the tabs to show) and shows no tab: the pages come with the browser itself. */
class PresetsBrowserTabbedComponent : public AnimatedTabbedComponent
{
public:
    /** The tab flags: which preset roots get a page, and the recent presets. */
    enum TabFlags
    {
        factoryTab = 1,
        designersTab = 2,
        userTab = 4,
        recentTab = 8
    };

    PresetsBrowserTabbedComponent() = default;

    PresetsBrowserTabbedComponent (PresetFileManager* manager, int iconStyle, int tabsToShow)
        : presetManager (manager), iconFolderStyle (iconStyle), tabFlags (tabsToShow)
    {
    }

    PresetFileManager* getPresetManager() const noexcept { return presetManager; }
    int getIconFolderStyle() const noexcept { return iconFolderStyle; }
    int getTabFlags() const noexcept { return tabFlags; }

    struct CorvelLookAndFeelMethods
    {
        virtual ~CorvelLookAndFeelMethods() = default;
        virtual void layoutPresetsBrowser (PresetsBrowserTabbedComponent&, juce::TextEditor& searchBox,
                                           juce::Button& searchClearButton, juce::Drawable& searchIcon,
                                           RecentPresetsTableComponent& recentPage) = 0;
    };

    /** The pages of the preset roots, in tab order. */
    juce::OwnedArray<PresetsBrowserComponent>& getPresetPages() noexcept { return presetPages; }

private:
    PresetFileManager* presetManager = nullptr;
    int iconFolderStyle = 0, tabFlags = 0;
    juce::OwnedArray<PresetsBrowserComponent> presetPages;
};
}
