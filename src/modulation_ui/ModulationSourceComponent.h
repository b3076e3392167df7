#pragma once

#include "controls/SectionPanel.h"
#include "modulation_ui/GainSliderComponent.h"

#include <memory>

namespace qz
{
class ModulationSource;

/**
    The panel of one modulator (LFO, step sequencer, envelope follower): what a modulator
    frame takes as its content, a section in the modulator's own colour with the modulator's
    gain slider in a column at its right edge. The frame reads the source to drive its LED and
    drag handle. Message thread only.
*/
class ModulationSourceComponent : public SectionPanel
{
public:
    ~ModulationSourceComponent() override;

    GainSliderComponent& getGainSlider() noexcept { return *gain; }

    /** The modulator the panel edits; null for a panel of none. */
    ModulationSource* source = nullptr;

protected:
    ModulationSourceComponent (corvel::PluginProcessor&, ModulationMatrix&, int colourId, ModulationSource*);

    /** Adds the gain slider, shown and tinted with the section. */
    void addGainSlider (ExtendedParamWithIDModulatable& gainParameter);

    /** What the gain column leaves to the rest of the panel. */
    struct GainColumn
    {
        int margin;        // d: the gap over the gain slider, and the panel's own margins
        int width;         // c: the column at the right edge
        int usableHeight;  // H2: the panel's height above the bottom margin (half a margin)
    };

    /** Puts the gain slider in its column, a half margin in from its sides and the bottom,
        a margin down from the top. */
    GainColumn placeGainSlider();

private:
    std::unique_ptr<GainSliderComponent> gain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationSourceComponent)
};
}
