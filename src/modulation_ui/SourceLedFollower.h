#pragma once

#include "modulation/ModulationSource.h"
#include "modulation_ui/Led.h"

namespace qz
{
/**
    Drives a two-segment LED (left and right output) from a source's display values, which the
    audio thread stores atomically: a segment's colour follows its value only when the value
    moved by more than 0.01, so a steady modulator costs one atomic read per poll and no
    repaint. Used by the modulator frames and the gallery's thumbnails. Message thread only.
*/
class SourceLedFollower
{
public:
    /** The LED's colour for a display value: the base pushed towards black or white by the
        value (outputs of range 2 are 0..1; others -1..1). */
    static juce::Colour colourFor (juce::Colour base, const ModulationSource*, float displayValue);

    /** Reads the source's display values and recolours the segments that moved; true when a
        value moved. The first call after construction or forget() shows both values. */
    bool update (Led&, const ModulationSource*, juce::Colour base);

    /** The segments were coloured against another base: the next update redoes them. */
    void forget() noexcept { lastLeft = lastRight = -1.0f; }

private:
    bool follow (Led&, const ModulationSource*, juce::Colour base, float value, float& last, int segment);

    float lastLeft = -1.0f, lastRight = -1.0f;
};
}
