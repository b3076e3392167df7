#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qz
{
/**
    How a connection row sorts the modulatable parameters into its destination menu: a
    destination belongs to the first group whose name its display name begins with
    ("Bitcrush > Drive" to "Bitcrush"); a nested group ("SEQs > SEQ 1 - Steps") becomes a
    submenu inside the group its name begins with; a group may have a colour, held as eight
    hexadecimal ARGB digits under the group's name (names compared without regard to case).
    The main panel hands the product's groups down; empty lists leave every destination at
    the menu's top level.
*/
struct DestinationGroups
{
    juce::StringArray names;
    juce::StringArray nestedGroups;
    juce::StringPairArray colours { true };

    /** The first group name, in order, that the text begins with; empty when none does. */
    juce::String findGroup (const juce::String& text) const;

    /** The first nested group, in order, that the text begins with; empty when none does. */
    juce::String findNestedGroup (const juce::String& text) const;

    /** The group's colour, or the fallback when it has none. */
    juce::Colour getColour (const juce::String& group, juce::Colour fallback) const;

    /** The same names, nested groups and colours (the colours in any order). */
    bool operator== (const DestinationGroups& other) const;
    bool operator!= (const DestinationGroups& other) const { return ! operator== (other); }
};
}
