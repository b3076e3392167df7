#pragma once

#include "modulation_ui/DestinationGroups.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/*  The two menus of a connection row. Item i + 1 stands for entry i of the names given; an
    item is disabled when choosing it would make a source and parameter pair that a
    connection of the matrix tree already has (the row's own pair included). Group entries
    carry ID 0. Message thread. */

/** The sources connected to the destination, or the destinations connected from the source,
    in the matrix tree (names compared exactly). */
juce::StringArray findSourcesConnectedTo (const juce::ValueTree& matrixTree, const juce::String& destination);
juce::StringArray findDestinationsConnectedFrom (const juce::ValueTree& matrixTree, const juce::String& source);

/** Enables every item of the menu and its submenus, item i + 1 standing for names[i], unless
    that name is taken. */
void enableItemsExcept (juce::PopupMenu&, const juce::StringArray& names, const juce::StringArray& taken);

/** The sources, a flat list of their display names. With no destination chosen every source
    is enabled. */
juce::PopupMenu makeSourceMenu (const juce::StringArray& sourceNames, const juce::StringArray& sourceDisplayNames,
                                const juce::ValueTree& matrixTree, const juce::String& currentDestination);

/** The destinations: those of no group first, in list order, then one coloured entry per group
    that holds any, in group order, with the group's nested groups as submenus placed among its
    items by name. The entry of the group the current text begins with is ticked. Items of a
    group without a colour, and the group's entry, take the default colour. With no source
    chosen every destination is enabled. Groups are found on the names; the items show the
    shown names (the same list in the interface language), the groups' entries their names in
    it (see DestinationNameTranslation). */
juce::PopupMenu makeDestinationMenu (const juce::StringArray& destinationIds, const juce::StringArray& destinationNames,
                                     const juce::StringArray& shownNames, const DestinationGroups& groups,
                                     const juce::ValueTree& matrixTree,
                                     const juce::String& currentSource, const juce::String& currentText,
                                     juce::Colour defaultColour);
}
