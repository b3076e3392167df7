#pragma once

#include "modulation_ui/DestinationGroups.h"
#include "modulation_ui/ModulatorsDynamicTabs.h"
#include "modulation_ui/ModulatorsGallery.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/**
    The modulation area along the bottom of the main panel, over the matrix's value tree. For
    now it keeps the destination groups the main panel gives it for its connection rows'
    menus, and shows the modulators' gallery in its middle third with the modulator tabs at
    the gallery's left edge; the list of connections comes later.
    Message thread only.
*/
class ModulationsComponent : public juce::Component
{
public:
    explicit ModulationsComponent (const juce::ValueTree& matrixTree);

    /** How the destination menus group and colour the parameters. */
    void setDestinationGroups (const DestinationGroups&);
    const DestinationGroups& getDestinationGroups() const noexcept { return groups; }

    /** Where the main panel hands the modulator frames. */
    ModulatorsGallery& getGallery() noexcept { return gallery; }
    ModulatorsDynamicTabs& getModulatorTabs() noexcept { return tabs; }

    void resized() override;

private:
    juce::ValueTree matrixTree;
    DestinationGroups groups;
    ModulatorsGallery gallery;
    ModulatorsDynamicTabs tabs { gallery };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationsComponent)
};
}
