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

    qz::ModulatableSliderControl& getDriveKnob() const noexcept { return *drive; }
    qz::ModulatableSliderControl& getCrushKnob() const noexcept { return *crush; }
    qz::ModulatableSliderControl& getDownsampleKnob() const noexcept { return *downsample; }
    qz::ModulatableSliderControl& getDryWet() const noexcept { return *dryWet; }

    void retranslate() override;
    void resized() override;

private:
    qz::ModulatableSliderControl *drive = nullptr, *crush = nullptr, *downsample = nullptr, *dryWet = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitCrusherComponent)
};
