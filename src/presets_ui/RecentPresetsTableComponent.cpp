/*
 * Builds the recent-presets page from a presets table over its own copy of the recent list, an
 * info panel and a divider between them. The manager's loaded, renamed and recent-list events
 * arrive through subscriptions kept until destruction. The table's row events come through the
 * model's listener list. A click sets holdForPointer, so a new list that arrives while the pointer
 * is over the table waits in heldList until mouseExit or a visibility change applies it. The panel
 * follows the selection and the hover, and falls back to the last loaded preset when the pointer
 * leaves a row.
 */
#include "presets_ui/RecentPresetsTableComponent.h"
#include "lookandfeel/PopupMenuClick.h"
#include "presets_ui/PresetsTableModel.h"

namespace corvel
{
RecentPresetsTableComponent::RecentPresetsTableComponent (PresetFileManager& presets)
    : checker (presets.getChecker()), presetsTable (presets, &recentFiles)
{
    // From top to bottom: the table between 20% and 90% of the height with 70% preferred, then a
    // fixed 8-pixel divider, then the panel between 10% and 80% with 30% preferred.
    layout.setItemLayout (0, -0.2, -0.9, -0.7);
    layout.setItemLayout (1, 8, 8, 8);
    layout.setItemLayout (2, -0.1, -0.8, -0.3);
    divider = std::make_unique<juce::StretchableLayoutResizerBar> (&layout, 1, false);

    addAndMakeVisible (*divider);
    addAndMakeVisible (presetsTable);
    addAndMakeVisible (infoPanel);

    // Heard before the table itself, which loads on a click.
    presetsTable.getModel().addListener (this);
    // Children are included, so the page hears of the pointer leaving any cell.
    presetsTable.addMouseListener (this, true);

    auto& lists = presets.getLists();
    auto& current = presets.getCurrentPreset();
    auto& operations = presets.getFileOperations();
    showRecentList (lists.getRecentList());
    subscriptions.push_back (current.presetLoaded.subscribeOnMessageThread ([this] (const juce::File& file, auto&&) { presetLoaded (file); }));
    subscriptions.push_back (operations.presetRenamed.subscribeOnMessageThread ([this] (const juce::File& from, const juce::File& to) { presetRenamed (from, to); }));
    subscriptions.push_back (lists.recentListChanged.subscribeOnMessageThread ([this] (const juce::StringArray& list) { recentListChanged (list); }));
    // Tells at once of the current preset, which the panel then shows.
    current.tellCurrentPreset();
}

RecentPresetsTableComponent::~RecentPresetsTableComponent()
{
    // Subscriptions end first, so no event reaches a page that is being taken apart.
    subscriptions.clear();
    presetsTable.removeMouseListener (this);
    presetsTable.getModel().removeListener (this);
}

void RecentPresetsTableComponent::resized()
{
    juce::Component* items[] = { &presetsTable, divider.get(), &infoPanel };
    // Laid out vertically below a 5-pixel top gap, with the height floored at zero.
    layout.layOutComponents (items, 3, 0, 5, getWidth(), juce::jmax (0, getHeight() - 5), true, true);
}

//==============================================================================
void RecentPresetsTableComponent::showRecentList (const juce::StringArray& list)
{
    // The table reads recentFiles through a pointer, so the copy must be in place before
    // refreshContent. Any held list is out of date from here on.
    recentFiles = list;
    heldList.reset();
    presetsTable.refreshContent();

    // The most recent preset, selected and so shown.
    if (presetsTable.getModel().getNumRows() > 0)
        presetsTable.getListBox().selectRow (0, false, true);
}

void RecentPresetsTableComponent::applyHeldList()
{
    holdForPointer = false;

    if (heldList.has_value())
    {
        // The list is moved out first, because showRecentList resets heldList and would destroy a
        // list passed to it by reference.
        const auto list = std::move (*heldList);
        showRecentList (list);
    }
}

void RecentPresetsTableComponent::recentListChanged (const juce::StringArray& list)
{
    // For example, a click on row 3 sets the hold, the load puts that preset first, and the new
    // list waits here so that a second click still lands on row 3. A newer list replaces one
    // already held.
    if (holdForPointer && presetsTable.isMouseOver (true))
    {
        heldList = list;
        return;
    }

    holdForPointer = false;
    showRecentList (list);
}

void RecentPresetsTableComponent::mouseExit (const juce::MouseEvent&)
{
    // Moving between cells exits a child while the pointer stays over the table; only leaving the
    // table releases the list.
    if (! presetsTable.isMouseOver (true))
        applyHeldList();
}

void RecentPresetsTableComponent::visibilityChanged()
{
    // Whether the page is shown or hidden, the hold ends and any held list is shown.
    applyHeldList();
}

//==============================================================================
void RecentPresetsTableComponent::showPreset (const juce::String& path)
{
    if (path.isEmpty())
        infoPanel.clear();
    else
        infoPanel.showPreset (checker, juce::File (path));
}

void RecentPresetsTableComponent::presetLoaded (const juce::File& file)
{
    lastLoaded = file.getFullPathName();
    showPreset (lastLoaded);
}

void RecentPresetsTableComponent::presetRenamed (const juce::File& oldFile, const juce::File& newFile)
{
    // lastLoaded follows the renamed file so that rowHoverEnded still finds it in the list.
    if (lastLoaded == oldFile.getFullPathName())
        lastLoaded = newFile.getFullPathName();
}

void RecentPresetsTableComponent::rowClicked (const juce::MouseEvent& e, PresetsTable*, const juce::String&)
{
    // The table loads the preset right after this, which moves it to the top of the list.
    if (! isPopupMenuClick (e))
        holdForPointer = true;
}

void RecentPresetsTableComponent::rowRenamed (PresetsTable*, const juce::String&, const juce::String&)
{
    // The list a rename brings keeps the order: it shows at once.
    holdForPointer = false;
}

void RecentPresetsTableComponent::rowHoverEnded (const juce::MouseEvent&, PresetsTable*, const juce::String&)
{
    // The held list is checked when there is one, since it is the newer list. A last-loaded preset
    // that is no longer listed clears the panel.
    const auto& shown = heldList.has_value() ? *heldList : recentFiles;
    showPreset (shown.contains (lastLoaded) ? lastLoaded : juce::String());
}
}
