#pragma once

#include "modulation_ui/DestinationGroups.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/**
    The modulation area along the bottom of the main panel, over the matrix's value tree. For
    now it keeps the destination groups the main panel gives it for its connection rows'
    menus and shows nothing; the modulators' gallery and the list of connections come later.
    Message thread only.
*/
class ModulationsComponent : public juce::Component
{
public:
    explicit ModulationsComponent (const juce::ValueTree& matrixTree);

    /** How the destination menus group and colour the parameters. */
    void setDestinationGroups (const DestinationGroups&);
    const DestinationGroups& getDestinationGroups() const noexcept { return groups; }

private:
    juce::ValueTree matrixTree;
    DestinationGroups groups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationsComponent)
};
}
