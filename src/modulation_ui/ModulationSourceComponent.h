#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qz
{
class ModulationSource;

/** The panel of one modulator (LFO, step sequencer, envelope follower): what a modulator
    frame takes as its content. The frame reads the source to drive its LED and drag handle.
    Message thread only. */
class ModulationSourceComponent : public juce::Component
{
public:
    explicit ModulationSourceComponent (ModulationSource* modulator = nullptr) : source (modulator) {}

    /** The modulator the panel edits; null for a panel of none. */
    ModulationSource* source = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationSourceComponent)
};
}
