/*
 * Matches destination names to groups and nested groups by prefix, and reads group colours from
 * their stored hexadecimal strings.
 */
#include "modulation_ui/DestinationGroups.h"

namespace qz
{
namespace
{
// Returns the first prefix in list order, so order decides overlaps: with "SEQ" listed before
// "SEQs", "SEQs > Gate" goes to "SEQ".
juce::String firstPrefixOf (const juce::StringArray& prefixes, const juce::String& text)
{
    for (auto& prefix : prefixes)
        if (text.startsWith (prefix))
            return prefix;

    return {};
}
}

juce::String DestinationGroups::findGroup (const juce::String& text) const
{
    return firstPrefixOf (names, text);
}

juce::String DestinationGroups::findNestedGroup (const juce::String& text) const
{
    return firstPrefixOf (nestedGroups, text);
}

juce::Colour DestinationGroups::getColour (const juce::String& group, juce::Colour fallback) const
{
    // An empty or unknown group gets the fallback; otherwise the stored text is parsed as a 32-bit
    // hex value.
    if (group.isEmpty() || ! colours.containsKey (group))
        return fallback;

    return juce::Colour ((juce::uint32) colours[group].getHexValue32());
}

bool DestinationGroups::operator== (const DestinationGroups& other) const
{
    return names == other.names && nestedGroups == other.nestedGroups && colours == other.colours;
}
}
