#pragma once

#include "controls/Retranslatable.h"
#include "core/presets/PresetFileManager.h"
#include "presets_ui/AnimatedTabbedComponent.h"
#include "presets_ui/ListingThread.h"
#include "presets_ui/PresetsBrowserComponent.h"
#include "presets_ui/RecentPresetsTableComponent.h"

#include <vector>

namespace corvel
{
/**
    The content of a preset browser window: one page per preset root that holds presets
    ("factory", "designers", "user", in that order) and the recent presets last, with a search
    field over the tabs that filters every table at once. The look places the search field,
    its clear button and magnifier, and sizes the pages' rows.

    Whether a root holds presets is walked on a thread of the browser's own ("PresetRoots"),
    never on the message thread: the browser is made at once with its recent tab, and a
    root's tab comes as soon as its walk found a preset, each in its place before the recent
    one. Until the user chooses a tab, it shows as a browser made with all those tabs would:
    the first one, or the one of the preset in use.

    It follows the current preset and the lists: a load shows the preset's tab, bank and row (unless the recent tab
    is showing, which then stays), and a root that gets its first preset gets its tab, before
    the recent one. Tabs are never removed. Message thread only.
*/
class PresetsBrowserTabbedComponent : public AnimatedTabbedComponent,
                                      public Retranslatable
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

    /** Pages on the manager's parts, which must outlive it; the banks trees draw their folders
        with the icon of that style. */
    PresetsBrowserTabbedComponent (PresetFileManager& presets, int iconFolderStyle, int tabFlags);
    ~PresetsBrowserTabbedComponent() override;

    /** Brings every page up to date with its folders, as they are when the browser shows: the
        user list, the banks trees and each page's bank listed again (files may have
        come or gone through another instance or program meanwhile). */
    void followFolders();

    /** Adds a page for the root as the last tab; its index, or -1 when the root has a page. */
    int addPresetsPage (const juce::String& rootPath, const juce::String& tabName, juce::Colour tabColour);

    /** True from a walk of a root asked for (as the browser is made, or a list changed) until
        its answer came. */
    bool isWalkingRoots() const { return rootWalks.isBusy(); }

    static constexpr const char* rootWalkThreadName = "PresetRoots";

    int getIconFolderStyle() const noexcept { return iconFolderStyle; }
    int getTabFlags() const noexcept { return tabFlags; }

    /** The pages of the preset roots, in tab order, and their roots. */
    const juce::OwnedArray<PresetsBrowserComponent>& getPresetPages() const noexcept { return presetPages; }
    const juce::StringArray& getRootFolders() const noexcept { return rootFolders; }

    RecentPresetsTableComponent& getRecentPage() noexcept { return recentPage; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    juce::Button& getClearButton() noexcept { return clearButton; }

    /** The tab of a kind (one of TabFlags); -1 while there is none. */
    int getTabIndex (TabFlags kind) const noexcept;

    /** The names of the tabs of its kinds. */
    void retranslate() override;
    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    void paint (juce::Graphics&) override {}
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;

private:
    static constexpr TabFlags rootKinds[] = { factoryTab, designersTab, userTab };

    static juce::String tabNameOf (TabFlags kind);
    juce::File getRoot (TabFlags kind) const;
    int& tabIndexOf (TabFlags kind);
    /** Asks the thread whether the root holds presets: a tab once it does. */
    void walkRoot (TabFlags kind);
    /** The walk of a root came back. */
    void rootWalked (const juce::File& root, bool holdsPresets);
    /** Until the user chooses a tab: the first one, or the one that shows the preset in use. */
    void showAsMadeWithEveryTab();
    /** The tab's colour from the look, light grey when the look has none. */
    juce::Colour tabColour (TabFlags kind) const;
    /** The root's tab, before the recent one. */
    void addRootTab (TabFlags kind);
    /** A root's list changed: asks whether it holds presets now, when it has no tab. */
    void addTabForNewPresets (TabFlags kind);
    void rootFolderChanged (TabFlags kind, const juce::File& folder);
    /** Pages whose root holds the file. */
    juce::Array<int> pagesHolding (const juce::File& file) const;
    void rescanBanksHolding (const juce::File& file);
    void search();
    void updateIconColours();

    void presetLoaded (const juce::File& file);

    // Hands its parts to each page it adds.
    PresetFileManager& presets;
    const PresetRoots& roots;
    PresetLists& lists;
    const int iconFolderStyle, tabFlags;
    juce::OwnedArray<PresetsBrowserComponent> presetPages;
    juce::StringArray rootFolders;
    RecentPresetsTableComponent recentPage { presets };
    juce::DrawableButton clearButton { "clearSearch", juce::DrawableButton::ImageFitted };
    juce::TextEditor searchField { "search" };
    juce::DrawablePath searchIcon;
    int factoryIndex = -1, designersIndex = -1, userIndex = -1, recentIndex = -1;
    // The preset loaded last, which a tab that comes later shows.
    juce::File lastLoaded;
    // The user chose a tab (any change of tab but the browser's own).
    bool tabChosen = false, choosingTabItself = false;
    // The walks asked for as the browser was made whose answers are still to come: they come
    // first, in that order.
    int walksOfMakingLeft = 0;
    std::vector<ScopedSubscription> subscriptions;
    // Goes first: whether each root holds presets, handed to the browser.
    ListingThread<bool> rootWalks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBrowserTabbedComponent)
};
}
