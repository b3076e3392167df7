#pragma once

#include "core/presets/PresetFileManager.h"
#include "lookandfeel/methods/PresetsBrowserLookMethods.h"
#include "lookandfeel/methods/PresetsBrowserPart.h"
#include "presets_ui/AnimatedTabbedComponent.h"
#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/RecentPresetsTableComponent.h"

namespace corvel
{
/**
    The content of a preset browser window: one page per preset root that holds presets
    ("factory", "designers", "user", in that order) and the recent presets last, with a search
    field over the tabs that filters every table at once. The look places the search field,
    its clear button and magnifier, and sizes the pages' rows.

    It follows the manager: a load shows the preset's tab, bank and row (unless the recent tab
    is showing, which then stays), and a root that gets its first preset gets its tab, before
    the recent one. Tabs are never removed. Message thread only.
*/
class PresetsBrowserTabbedComponent : public AnimatedTabbedComponent,
                                      public PresetsBrowserPart,
                                      private PresetFileManagerListener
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

    /** The banks trees draw their folders with the icon of that style. */
    PresetsBrowserTabbedComponent (PresetFileManager& manager, int iconFolderStyle, int tabFlags);
    ~PresetsBrowserTabbedComponent() override;

    /** Brings every page up to date with its folders, as they are when the browser shows: the
        manager's user list, the banks trees and each page's bank listed again (files may have
        come or gone through another instance or program meanwhile). */
    void followFolders();

    /** Adds a page for the root as the last tab; its index, or -1 when the root has a page. */
    int addPresetsPage (const juce::String& rootPath, const juce::String& tabName, juce::Colour tabColour);

    PresetFileManager& getManager() const noexcept { return manager; }
    int getIconFolderStyle() const noexcept { return iconFolderStyle; }
    int getTabFlags() const noexcept { return tabFlags; }

    /** The pages of the preset roots, in tab order, and their roots. */
    const juce::OwnedArray<PresetsBrowserComponent>& getPresetPages() const noexcept { return presetPages; }
    juce::Component& getPartComponent() noexcept override { return *this; }
    int getNumPresetPageParts() const noexcept override { return presetPages.size(); }
    PresetPagePart& getPresetPagePart (int index) noexcept override { return *presetPages[index]; }
    const juce::StringArray& getRootFolders() const noexcept { return rootFolders; }

    RecentPresetsTableComponent& getRecentPage() noexcept { return recentPage; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    juce::Button& getClearButton() noexcept { return clearButton; }

    /** The tab of a kind (one of TabFlags); -1 while there is none. */
    int getTabIndex (TabFlags kind) const noexcept;

    using CorvelLookAndFeelMethods = PresetsBrowserLookMethods;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

private:
    static constexpr TabFlags rootKinds[] = { factoryTab, designersTab, userTab };

    static juce::String tabNameOf (TabFlags kind);
    juce::File getRoot (TabFlags kind) const;
    int& tabIndexOf (TabFlags kind);
    bool rootHoldsPresets (TabFlags kind) const;
    /** The tab's colour from the look, light grey when the look has none. */
    juce::Colour tabColour (TabFlags kind) const;
    void addRootTab (TabFlags kind);
    /** The tab of a root that got its first presets, before the recent one. */
    void addTabForNewPresets (TabFlags kind);
    void rootFolderChanged (TabFlags kind, const juce::File& folder);
    /** Pages whose root holds the file. */
    juce::Array<int> pagesHolding (const juce::File& file) const;
    void rescanBanksHolding (const juce::File& file);
    void search();
    void updateIconColours();

    void presetSaved (PresetFileManager&, const juce::File& file, const juce::String&) override { rescanBanksHolding (file); }
    void presetLoaded (PresetFileManager&, const juce::File& file, const juce::String&) override;
    void factoryFolderChanged (PresetFileManager&, const juce::File& folder) override { rootFolderChanged (factoryTab, folder); }
    void designersFolderChanged (PresetFileManager&, const juce::File& folder) override { rootFolderChanged (designersTab, folder); }
    void userFolderChanged (PresetFileManager&, const juce::File& folder) override { rootFolderChanged (userTab, folder); }
    void factoryListChanged (PresetFileManager&) override { addTabForNewPresets (factoryTab); }
    void designersListChanged (PresetFileManager&) override { addTabForNewPresets (designersTab); }
    void userListChanged (PresetFileManager&) override { addTabForNewPresets (userTab); }
    void presetRenamed (PresetFileManager&, const juce::File& oldFile, const juce::File&) override { rescanBanksHolding (oldFile); }
    void presetFileUpdated (PresetFileManager&, const juce::File&) override {}
    void presetDeleted (PresetFileManager&, const juce::File& file, const juce::String&) override { rescanBanksHolding (file); }
    void recentListChanged (PresetFileManager&, const juce::StringArray&) override {}
    void banksUpdated() override {}
    void bankCreated (PresetFileManager&, const juce::File&) override {}
    void presetDirtyChanged (PresetFileManager&, const juce::File&, bool) override {}

    PresetFileManager& manager;
    const int iconFolderStyle, tabFlags;
    juce::OwnedArray<PresetsBrowserComponent> presetPages;
    juce::StringArray rootFolders, tabNames;
    RecentPresetsTableComponent recentPage { manager };
    juce::DrawableButton clearButton { "clearSearch", juce::DrawableButton::ImageFitted };
    juce::TextEditor searchField { "search" };
    juce::DrawablePath searchIcon;
    int factoryIndex = -1, designersIndex = -1, userIndex = -1, recentIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBrowserTabbedComponent)
};
}
