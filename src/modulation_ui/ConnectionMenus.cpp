/*
 * Builds the source and destination popup menus of a connection row and keeps their items' enabled
 * state in step with the matrix tree. Both builders ask findConnected for the names already paired
 * with the row's current choice and disable matching items through a NameSet lookup;
 * enableItemsExcept does the same on a menu that already exists. The destination builder first
 * sorts each destination into a nested-group menu, a group menu or the top level, then adds one
 * submenu entry per group in group order, merging nested menus in through mergeNestedGroups. Item
 * IDs are list index plus one throughout, and 0 marks group entries.
 */
#include "modulation_ui/ConnectionMenus.h"
#include "modulation/ModulationMatrix.h"
#include "modulation_ui/DestinationNameTranslation.h"

#include <map>
#include <unordered_set>

namespace qz
{
namespace
{
// Builds an item with the given ID and enabled state; callers pass list index plus one, so no
// destination or source item gets ID 0.
juce::PopupMenu::Item makeItem (int id, const juce::String& text, bool enabled)
{
    juce::PopupMenu::Item item (text);
    item.itemID = id;
    item.isEnabled = enabled;
    return item;
}

// Same as makeItem, with the item's colour set; used for destinations that belong to a group.
juce::PopupMenu::Item makeColouredItem (int id, const juce::String& text, bool enabled, juce::Colour colour)
{
    auto item = makeItem (id, text, enabled);
    item.colour = colour;
    return item;
}

/** Names looked up by hash: a source may be connected to every one of the 82 parameters, and
    each menu item asks. */
class NameSet
{
public:
    explicit NameSet (const juce::StringArray& names) : set (names.begin(), names.end()) {}
    bool contains (const juce::String& name) const { return set.count (name) > 0; }

private:
    struct Hash
    {
        // Reuses juce::String's own hash, so equal strings land in the same bucket.
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    std::unordered_set<juce::String, Hash> set;
};

// Scans only the direct children of type connection and collects the wanted property of each one
// whose known property equals value, duplicates kept. An empty value returns nothing.
juce::StringArray findConnected (const juce::ValueTree& matrixTree, const juce::Identifier& known, const juce::String& value,
                                 const juce::Identifier& wanted)
{
    juce::StringArray found;

    if (value.isEmpty())
        return found;

    for (const auto& child : matrixTree)
        if (child.hasType (ModulationIds::connection) && child[known].toString() == value)
            found.add (child[wanted].toString());

    return found;
}

/** The group's items with its non-empty nested groups as submenus, each placed before the
    first item whose text sorts after the nested group's shown name. */
juce::PopupMenu mergeNestedGroups (const juce::PopupMenu& groupMenu, const juce::StringArray& nested,
                                   const std::map<juce::String, juce::PopupMenu>& nestedMenus)
{
    juce::PopupMenu merged;
    int next = 0;
    // shown[i] is nested[i] translated; the two arrays stay index-aligned, which addNested relies
    // on.
    const auto shown = DestinationNameTranslation::translate (nested);

    auto addNested = [&]
    {
        // at() finds its key here because the caller lists only nested groups that already have a
        // menu.
        merged.addSubMenu (shown[next], nestedMenus.at (nested[next]));
        ++next;
    };

    for (juce::PopupMenu::MenuItemIterator it (groupMenu); it.next();)
    {
        const auto& item = it.getItem();

        // Each nested group, in list order, goes in before the first item whose text compares
        // greater. Example: items "Amount" and "Rate" with nested "Depth": "Amount" is added, then
        // at "Rate" the Depth submenu goes in first.
        while (next < nested.size() && item.text.compare (shown[next]) > 0)
            addNested();

        merged.addItem (juce::PopupMenu::Item (item));
    }

    // Nested groups that sort after every item go at the end.
    while (next < nested.size())
        addNested();

    return merged;
}
}

juce::StringArray findSourcesConnectedTo (const juce::ValueTree& matrixTree, const juce::String& destination)
{
    return findConnected (matrixTree, ModulationIds::destination, destination, ModulationIds::source);
}

juce::StringArray findDestinationsConnectedFrom (const juce::ValueTree& matrixTree, const juce::String& source)
{
    return findConnected (matrixTree, ModulationIds::source, source, ModulationIds::destination);
}

void enableItemsExcept (juce::PopupMenu& menu, const juce::StringArray& names, const juce::StringArray& taken)
{
    // Built once, so each item's check is a hash lookup.
    const NameSet takenNames (taken);

    // The true flag makes the iterator walk into submenus, so grouped destinations are reached;
    // group entries with ID 0 are skipped and keep their state.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (auto& item = it.getItem(); item.itemID > 0)
            item.isEnabled = ! takenNames.contains (names[item.itemID - 1]);
}

juce::PopupMenu makeSourceMenu (const juce::StringArray& sourceNames, const juce::StringArray& sourceDisplayNames,
                                const juce::ValueTree& matrixTree, const juce::String& currentDestination)
{
    juce::PopupMenu menu;
    const NameSet taken (findSourcesConnectedTo (matrixTree, currentDestination));

    // sourceNames is read at the same index as the display name, so it must be at least as long.
    for (int i = 0; i < sourceDisplayNames.size(); ++i)
        menu.addItem (makeItem (i + 1, sourceDisplayNames[i], ! taken.contains (sourceNames[i])));

    return menu;
}

juce::PopupMenu makeDestinationMenu (const juce::StringArray& destinationIds, const juce::StringArray& destinationNames,
                                     const juce::StringArray& shownNames, const DestinationGroups& groups,
                                     const juce::ValueTree& matrixTree, const juce::String& currentSource,
                                     const juce::String& currentText, juce::Colour defaultColour)
{
    juce::PopupMenu topLevel;
    std::map<juce::String, juce::PopupMenu> groupMenus, nestedMenus;
    const NameSet taken (findDestinationsConnectedFrom (matrixTree, currentSource));

    for (int i = 0; i < destinationNames.size(); ++i)
    {
        const auto& name = destinationNames[i];
        const auto& shown = shownNames[i];
        // The taken check uses the ID while grouping uses the name and the item shows the shown
        // name, so the three lists must line up by index.
        const bool enabled = ! taken.contains (destinationIds[i]);

        // Nested groups are tried first, so a name matching both a nested group and its group goes
        // only into the nested menu.
        if (const auto nested = groups.findNestedGroup (name); nested.isNotEmpty())
        {
            // The colour comes from the nested group's first path step: "SEQs > SEQ 1 - Steps"
            // takes the colour of "SEQs".
            const auto colour = groups.getColour (nested.upToFirstOccurrenceOf (DestinationNameTranslation::separator, false, false),
                                                  defaultColour);
            nestedMenus[nested].addItem (makeColouredItem (i + 1, shown, enabled, colour));
        }
        else if (const auto group = groups.findGroup (name); group.isNotEmpty())
        {
            groupMenus[group].addItem (makeColouredItem (i + 1, shown, enabled, groups.getColour (group, defaultColour)));
        }
        else
        {
            // Ungrouped destinations go straight to the top level in list order, ahead of every
            // group entry added below.
            topLevel.addItem (makeItem (i + 1, shown, enabled));
        }
    }

    for (auto& group : groups.names)
    {
        juce::StringArray nested;

        // A nested group belongs to the group its name starts with and counts only if some
        // destination landed in it; the nested groups keep the order of groups.nestedGroups.
        for (auto& n : groups.nestedGroups)
            if (n.startsWith (group) && nestedMenus.count (n) > 0)
                nested.add (n);

        const auto found = groupMenus.find (group);

        // A group shows when it holds destinations, directly or in a nested group.
        if (found == groupMenus.end() && nested.isEmpty())
            continue;

        // A group that holds only nested groups starts from an empty menu.
        auto items = found != groupMenus.end() ? std::move (found->second) : juce::PopupMenu();
        juce::PopupMenu::Item entry (DestinationNameTranslation::translate (group));
        entry.itemID = 0;
        // Ticked when the row's current text begins with the untranslated group name.
        entry.isTicked = currentText.startsWith (group);
        entry.colour = groups.getColour (group, defaultColour);
        // Without nested groups the group's items are used as they stand; otherwise they are
        // rebuilt with the nested submenus merged in.
        entry.subMenu = std::make_unique<juce::PopupMenu> (nested.isEmpty() ? std::move (items)
                                                                            : mergeNestedGroups (items, nested, nestedMenus));
        topLevel.addItem (std::move (entry));
    }

    return topLevel;
}
}
