#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/**
    The modulation area along the bottom of the main panel, over the matrix's value tree. For
    now it keeps what the main panel gives it for its destination menus (the groups of
    destinations and their colours) and shows nothing; the modulators' gallery and the list
    of connections come later. Message thread only.
*/
class ModulationsComponent : public juce::Component
{
public:
    explicit ModulationsComponent (const juce::ValueTree& matrixTree);

    /** The parameter-name prefixes by which the destination menus group their entries. */
    void setDestinationGroups (const juce::StringArray& prefixes);
    /** Groups shown as submenus inside another group ("SEQs > SEQ 1 - Steps"). */
    void setNestedDestinationGroups (const juce::StringArray& groups);
    /** The colours of some groups, as eight hexadecimal digits of ARGB. */
    void setDestinationGroupColours (const juce::StringArray& groups, const juce::StringArray& colours);

    const juce::StringArray& getDestinationGroups() const noexcept { return destinationGroups; }
    const juce::StringArray& getNestedDestinationGroups() const noexcept { return nestedGroups; }
    const juce::StringArray& getColouredGroups() const noexcept { return colouredGroups; }
    const juce::StringArray& getGroupColours() const noexcept { return groupColours; }

private:
    juce::ValueTree matrixTree;
    juce::StringArray destinationGroups, nestedGroups, colouredGroups, groupColours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationsComponent)
};
}
