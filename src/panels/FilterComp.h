#pragma once

#include "controls/PluginTabControl.h"
#include "panels/ModulePanel.h"

class FiltersProcessor;

/**
    The panel of one of the chain's two fixed filters: its switch in the header, titled by the
    filter's place in the chain, four filter-type buttons in two rows (low-pass and band-pass
    above, high-pass and comb below) and the cutoff and resonance knobs.

    A type button takes effect as the mouse goes down; a type set elsewhere (preset, undo,
    automation) shows on the buttons without a click. Greyed but the header while the filter
    is off; while the panel is hidden it waits, and shows the filter's state as it is
    shown. Message thread only.
*/
class FilterComp : public ModulePanel
{
public:
    /** Where the filter sits in the chain, which the header's title says. */
    enum class Place
    {
        input,
        output
    };

    FilterComp (ShardexProcessor&, FiltersProcessor&, Place);
    ~FilterComp() override;

    qz::PluginTabControl& getTypeTabs() noexcept { return *typeTabs; }
    qz::ModulatableSliderControl& getFrequencyKnob() const noexcept { return *frequency; }
    qz::ModulatableSliderControl& getResonanceKnob() const noexcept { return *resonance; }

    void retranslate() override;
    void resized() override;

    static constexpr int numTypes = 4;

private:
    void addTypeButtons();

    const Place place;
    std::unique_ptr<qz::PluginTabControl> typeTabs;
    qz::ModulatableSliderControl *frequency = nullptr, *resonance = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComp)
};
