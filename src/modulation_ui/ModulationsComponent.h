#pragma once

#include "modulation_ui/DestinationGroups.h"
#include "modulation_ui/ModulatorFramesHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
/**
    The modulation area along the bottom of the main panel, over the matrix's value tree. For
    now it keeps the destination groups the main panel gives it for its connection rows'
    menus and shows the modulator frames in its middle third, one at a time; the modulators'
    gallery and the list of connections come later.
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
    ModulatorFramesHolder& getFramesHolder() noexcept { return framesHolder; }

    void resized() override;

private:
    juce::ValueTree matrixTree;
    DestinationGroups groups;
    ModulatorFramesHolder framesHolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationsComponent)
};
}
