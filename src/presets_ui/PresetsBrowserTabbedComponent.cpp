/*
 * Builds the tabbed preset browser: an optional recent tab plus one page per preset root (factory,
 * designers, user) that a background walk finds holding at least one preset, with a search field
 * shared by all pages. The constructor starts one walk per distinct root; each walk's answer
 * arrives in rootWalked, which adds the page and keeps the recent tab last. presetPages,
 * rootFolders and tab indices share one numbering, which holds only while the recent tab stays
 * last. Loads, saves, renames, deletes and root or list changes reach the pages through
 * subscriptions. Tab switches made by the code run under choosingTabItself, so that only a user's
 * click sets tabChosen.
 */
#include "presets_ui/PresetsBrowserTabbedComponent.h"
#include "core/presets/PresetFile.h"
#include "core/presets/PresetFolders.h"

#include <memory>
#include <set>
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "presets_ui/PresetWindowLayouts.h"
#include "presets_ui/PresetsTableModel.h"

namespace corvel
{
namespace
{
// A path filled with one colour, as a drawable for the clear button's states.
std::unique_ptr<juce::Drawable> makeFilledPath (const juce::Path& path, juce::Colour colour)
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (path);
    drawable->setFill (colour);
    return drawable;
}
}

// The walk's worker answers false for an empty root and otherwise searches the root recursively
// for any file with the presets' extension.
PresetsBrowserTabbedComponent::PresetsBrowserTabbedComponent (PresetFileManager& m, int folderStyle, int tabsToShow)
    : presets (m), roots (m.getRoots()), lists (m.getLists()), iconFolderStyle (folderStyle), tabFlags (tabsToShow),
      rootWalks (rootWalkThreadName,
                 [this] (const juce::File& root, bool holdsPresets) { rootWalked (root, holdsPresets); },
                 [wildcard = "*" + roots.extension] (const juce::File& root, const std::function<bool()>&, const ListingThread<bool>::SoFar&)
                 { return root != juce::File() && folderContainsFiles (root, wildcard, true); })
{
    searchIcon.setPath (loadBuiltInPath (BuiltInPath::search));
    addAndMakeVisible (searchIcon);

    searchField.setSelectAllWhenFocused (true);
    searchField.setExplicitFocusOrder (-1);
    searchField.onTextChange = [this] { search(); };
    addAndMakeVisible (searchField);

    // The three drawables are freed when the constructor ends; the button keeps copies of them.
    const auto cross = loadBuiltInPath (BuiltInPath::clearCross);
    const auto normal = makeFilledPath (cross, juce::Colours::grey);
    const auto over = makeFilledPath (cross, juce::Colours::darkgrey);
    const auto down = makeFilledPath (cross, juce::Colours::grey.brighter (0.4f));
    clearButton.setImages (normal.get(), over.get(), down.get());
    clearButton.onClick = [this] { searchField.setText ({}, true); };
    addAndMakeVisible (clearButton);

    // Added under choosingTabItself, so the tab change it causes does not count as the user's
    // choice.
    if ((tabFlags & recentTab) != 0)
    {
        const juce::ScopedValueSetter<bool> itself (choosingTabItself, true);
        addTab (tabNameOf (recentTab), tabColour (recentTab), &recentPage, false);
        recentIndex = getNumTabs() - 1;
    }

    // Only the roots that hold presets get a page, once their walks say so.
    std::set<juce::String> walked;

    // Kinds sharing one root folder get one walk, and walksOfMakingLeft counts exactly those
    // walks.
    for (auto kind : rootKinds)
        if ((tabFlags & kind) != 0 && walked.insert (getRoot (kind).getFullPathName()).second)
        {
            walkRoot (kind);
            ++walksOfMakingLeft;
        }

    auto& operations = m.getFileOperations();
    auto& current = m.getCurrentPreset();
    auto& folders = m.getRoots();
    auto rescan = [this] (const juce::File& file, auto&&) { rescanBanksHolding (file); };
    subscriptions.push_back (operations.presetSaved.subscribeOnMessageThread (rescan));
    subscriptions.push_back (current.presetLoaded.subscribeOnMessageThread ([this] (const juce::File& file, auto&&) { presetLoaded (file); }));
    subscriptions.push_back (folders.factoryFolderChanged.subscribeOnMessageThread ([this] (const juce::File& f) { rootFolderChanged (factoryTab, f); }));
    subscriptions.push_back (folders.designersFolderChanged.subscribeOnMessageThread ([this] (const juce::File& f) { rootFolderChanged (designersTab, f); }));
    subscriptions.push_back (folders.userFolderChanged.subscribeOnMessageThread ([this] (const juce::File& f) { rootFolderChanged (userTab, f); }));
    // A root whose list changed may hold presets now; it is walked again only if it still has no
    // tab.
    subscriptions.push_back (lists.factoryListChanged.subscribeOnMessageThread ([this] { addTabForNewPresets (factoryTab); }));
    subscriptions.push_back (lists.designersListChanged.subscribeOnMessageThread ([this] { addTabForNewPresets (designersTab); }));
    subscriptions.push_back (lists.userListChanged.subscribeOnMessageThread ([this] { addTabForNewPresets (userTab); }));
    // lastLoaded follows the rename, so a later walk reveals the preset under its new path.
    subscriptions.push_back (operations.presetRenamed.subscribeOnMessageThread ([this] (const juce::File& from, const juce::File& to)
    {
        if (lastLoaded == from)
            lastLoaded = to;

        rescanBanksHolding (from);
    }));
    subscriptions.push_back (operations.presetDeleted.subscribeOnMessageThread (rescan));
    // Tells at once of the current preset, which the pages then show.
    current.tellCurrentPreset();
    colourChanged();
}

// Subscriptions go first, so that no event reaches a page while clearTabs removes it.
PresetsBrowserTabbedComponent::~PresetsBrowserTabbedComponent()
{
    subscriptions.clear();
    clearTabs();
}

//==============================================================================
int PresetsBrowserTabbedComponent::addPresetsPage (const juce::String& rootPath, const juce::String& tabName, juce::Colour colour)
{
    // A root already shown gets no second page; the caller sees -1 and keeps that kind without a
    // tab.
    if (rootFolders.contains (rootPath))
        return -1;

    // Made first: it tells everyone of the current preset as it is made, and the pages holding
    // that preset are those in place.
    auto made = std::make_unique<PresetsBrowserComponent> (presets, iconFolderStyle);
    rootFolders.add (rootPath);
    auto* page = presetPages.add (made.release());
    // A new page starts filtered by the text already in the search field.
    page->setSearchText (searchField.getText());

    if (auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()))
        page->setLookAndFeel (look);

    // A root its walk found presets in: a folder, listed on the tree's thread.
    if (rootPath.isNotEmpty())
        page->getBanksTree().setRoot (juce::File (rootPath));

    const juce::ScopedValueSetter<bool> itself (choosingTabItself, true);
    addTab (tabName, colour, page, false);
    return getNumTabs() - 1;
}

void PresetsBrowserTabbedComponent::followFolders()
{
    // A save, a rename or a delete changes the user list for its one file only. By the names
    // on disk: the files not read yet are read on the lists' check, and the pages' on their
    // listing threads, never here.
    lists.followUserFolder();

    // Every page, whichever root holds it, rescans its tree and lists its bank again.
    for (auto* page : presetPages)
    {
        page->getBanksTree().rescan();
        page->refillList();
    }
}

void PresetsBrowserTabbedComponent::addRootTab (TabFlags kind)
{
    tabIndexOf (kind) = addPresetsPage (getRoot (kind).getFullPathName(), tabNameOf (kind), tabColour (kind));

    if (tabIndexOf (kind) < 0)
        return;

    // The recent tab stays last; the one showing stays the one showing.
    if (recentIndex >= 0)
    {
        // The new page was added last; moving the recent tab past it leaves the page second to
        // last. Example: factory at 0 and recent at 1, user added at 2, after the move user is at
        // 1 and recent at 2.
        moveTab (recentIndex, getNumTabs() - 1, false);
        recentIndex = getNumTabs() - 1;
        tabIndexOf (kind) = getNumTabs() - 2;
    }

    resized();
}

void PresetsBrowserTabbedComponent::addTabForNewPresets (TabFlags kind)
{
    if (tabIndexOf (kind) < 0 && (tabFlags & kind) != 0)
        walkRoot (kind);
}

void PresetsBrowserTabbedComponent::walkRoot (TabFlags kind)
{
    rootWalks.request (getRoot (kind));
}

void PresetsBrowserTabbedComponent::rootWalked (const juce::File& root, bool holdsPresets)
{
    // Walks counted in the constructor are the ones that make the browser; a walk asked for later
    // finds the count at zero.
    const bool ofMaking = walksOfMakingLeft > 0;
    walksOfMakingLeft = juce::jmax (0, walksOfMakingLeft - 1);

    // A root without presets gets no tab; it is walked again when its list changes.
    if (! holdsPresets)
        return;

    for (auto kind : rootKinds)
    {
        // Only the first kind with this root gets a page; for the others addPresetsPage returns
        // -1, and presetPages[-1] gives nullptr.
        if ((tabFlags & kind) == 0 || tabIndexOf (kind) >= 0 || getRoot (kind) != root)
            continue;

        addRootTab (kind);

        // The preset in use, as the page would have shown it had it been there when it loaded.
        if (auto* page = presetPages[tabIndexOf (kind)]; ofMaking && page != nullptr && presetfile::isInside (lastLoaded, root))
            page->revealPreset (lastLoaded);
    }

    if (ofMaking)
        showAsMadeWithEveryTab();
}

// Unless the user already picked a tab, shows the first tab, then each page holding the last
// loaded preset, the last of them winning.
void PresetsBrowserTabbedComponent::showAsMadeWithEveryTab()
{
    if (tabChosen)
        return;

    const juce::ScopedValueSetter<bool> itself (choosingTabItself, true);
    setCurrentTabIndex (0);

    for (auto index : pagesHolding (lastLoaded))
        setCurrentTabIndex (index);
}

void PresetsBrowserTabbedComponent::currentTabChanged (int, const juce::String&)
{
    // Latches: once one change comes from outside the code, later changes by the code leave it
    // true.
    tabChosen = tabChosen || ! choosingTabItself;
}

void PresetsBrowserTabbedComponent::retranslate()
{
    for (auto kind : { factoryTab, designersTab, userTab, recentTab })
        if (const auto index = getTabIndex (kind); index >= 0)
            setTabName (index, tabNameOf (kind));
}

juce::String PresetsBrowserTabbedComponent::tabNameOf (TabFlags kind)
{
    switch (kind)
    {
        case factoryTab:   return TRANS ("factory");
        case designersTab: return TRANS ("designers");
        case userTab:      return TRANS ("user");
        // The recent tab falls through to its name below.
        case recentTab:    break;
    }

    return TRANS ("recent");
}

juce::Colour PresetsBrowserTabbedComponent::tabColour (TabFlags kind) const
{
    // Designers tabs take the factory colour; the light grey is used when neither this component
    // nor its look and feel sets the colour.
    const int colourId = kind == recentTab ? colourIds::browserRecentTab
                                           : kind == userTab ? colourIds::browserUserTab : colourIds::browserFactoryTab;

    if (isColourSpecified (colourId) || getLookAndFeel().isColourSpecified (colourId))
        return findColour (colourId);

    return juce::Colours::lightgrey;
}

juce::File PresetsBrowserTabbedComponent::getRoot (TabFlags kind) const
{
    switch (kind)
    {
        case factoryTab:   return roots.factory;
        case designersTab: return roots.designers;
        case userTab:      return roots.user;
        case recentTab:    break;
    }

    // The recent tab has no root folder.
    return {};
}

// Returns the stored field itself, so callers can assign a kind's tab index through it; -1 means
// no tab.
int& PresetsBrowserTabbedComponent::tabIndexOf (TabFlags kind)
{
    switch (kind)
    {
        case factoryTab:   return factoryIndex;
        case designersTab: return designersIndex;
        case userTab:      return userIndex;
        case recentTab:    break;
    }

    return recentIndex;
}

int PresetsBrowserTabbedComponent::getTabIndex (TabFlags kind) const noexcept
{
    // Shares tabIndexOf for const callers; nothing is written through the reference.
    return const_cast<PresetsBrowserTabbedComponent*> (this)->tabIndexOf (kind);
}

void PresetsBrowserTabbedComponent::rootFolderChanged (TabFlags kind, const juce::File& folder)
{
    const int index = tabIndexOf (kind);
    // With no tab for the kind the index is -1 and the page is null.
    auto* page = presetPages[index];

    // The tree lists it on its thread: one that is no folder lists no bank.
    if (page == nullptr || folder.getFullPathName().isEmpty() || folder == page->getBanksTree().getRoot())
        return;

    // Kept in step with the tree, so that pagesHolding matches files against the new root.
    rootFolders.set (index, folder.getFullPathName());
    page->getBanksTree().setRoot (folder);
}

//==============================================================================
juce::Array<int> PresetsBrowserTabbedComponent::pagesHolding (const juce::File& file) const
{
    // Indices into rootFolders, which also index presetPages and, with the recent tab last, the
    // tabs.
    juce::Array<int> holding;

    for (int i = 0; i < rootFolders.size(); ++i)
        if (presetfile::isInside (file, juce::File (rootFolders[i])))
            holding.add (i);

    return holding;
}

void PresetsBrowserTabbedComponent::rescanBanksHolding (const juce::File& file)
{
    // Each page lists its bank again by itself; its tree shows any bank that came meanwhile.
    for (auto index : pagesHolding (file))
        presetPages[index]->getBanksTree().rescan();
}

void PresetsBrowserTabbedComponent::presetLoaded (const juce::File& file)
{
    lastLoaded = file;

    // The recent tab shows the preset itself, and stays where the user is.
    if (recentIndex >= 0 && getCurrentTabIndex() == recentIndex)
        return;

    const juce::ScopedValueSetter<bool> itself (choosingTabItself, true);

    // Every page whose root holds the file reveals it; when several do, the last one ends up
    // showing.
    for (auto index : pagesHolding (file))
    {
        presetPages[index]->revealPreset (file);
        setCurrentTabIndex (index);
    }
}

//==============================================================================
void PresetsBrowserTabbedComponent::search()
{
    // The recent page is in no slot of presetPages, so it is filtered on its own.
    const auto text = searchField.getText();
    auto& recentTable = recentPage.getPresetsTable();
    recentTable.getModel().setSearchText (text);
    recentTable.refreshContent();

    for (auto* page : presetPages)
        page->setSearchText (text);
}

//==============================================================================
void PresetsBrowserTabbedComponent::resized()
{
    AnimatedTabbedComponent::resized();

    // Laid out only under the framework's looks, which draw it.
    if (dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel()) != nullptr)
        layoutBrowser (*this, searchField, clearButton, searchIcon, recentPage);
}

void PresetsBrowserTabbedComponent::colourChanged()
{
    for (auto kind : { factoryTab, designersTab, userTab, recentTab })
    {
        const int index = tabIndexOf (kind);

        // Kinds without a tab hold -1 and are skipped.
        if (juce::isPositiveAndBelow (index, getNumTabs()))
            setTabBackgroundColour (index, tabColour (kind));
    }

    updateIconColours();
    repaint();
}

void PresetsBrowserTabbedComponent::lookAndFeelChanged()
{
    AnimatedTabbedComponent::lookAndFeelChanged();

    // Pages that are not showing are no children, so they are given the look themselves.
    auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());
    // The cast gives nullptr under another look and feel, which sets the pages back to the default
    // look.
    recentPage.setLookAndFeel (look);

    for (auto* page : presetPages)
        page->setLookAndFeel (look);

    colourChanged();
    resized();
}

void PresetsBrowserTabbedComponent::updateIconColours()
{
    searchIcon.setFill (findColour (juce::Label::textColourId).brighter (0.4f));
}
}
