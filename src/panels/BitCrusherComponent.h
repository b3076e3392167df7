#pragma once

#include "panels/ModulePanel.h"

/**
    The bit-crusher's panel: its switch in the header ("B i t c r u s h"), the drive, crush
    and downsample knobs in a row, and the dry/wet slider along the top edge. Greyed but the
    header while the block is off. Message thread only.
*/
class BitCrusherComponent : public ModulePanel
{
public:
    explicit BitCrusherComponent (ShardexProcessor&);
    ~BitCrusherComponent() override;

    /** Drive, crush, downsample, in that order. */
    qz::ModulatableSliderControl& getKnob (int index) const noexcept { return *getKnobs()[index]; }
    qz::ModulatableSliderControl& getDryWet() const noexcept { return *dryWet; }

    void resized() override;

    static constexpr int numKnobs = 3;

private:
    qz::ModulatableSliderControl* dryWet = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitCrusherComponent)
};
