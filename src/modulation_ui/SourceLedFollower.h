#pragma once

#include "modulation/ModulationSource.h"
#include "modulation_ui/Led.h"

namespace qz
{
/**
    Drives a two-segment LED (left and right output) from a source's display values, which the
    audio thread stores atomically: a segment's colour follows its light level (the display
    value as the LED shows it, 0..1) only when the level moved by a visible step, so a steady
    or slow modulator costs one atomic read per poll and few repaints. Used by the modulator
    frames and the gallery's thumbnails. Message thread only.
*/
class SourceLedFollower
{
public:
    /** The smallest change of light level that recolours a segment: about eight steps of 255
        in each colour channel. */
    static constexpr float visibleStep = 1.0f / 32.0f;

    /** The LED's colour for a display value: the base pushed towards black or white by the
        value (outputs of range 2 are 0..1; others -1..1). */
    static juce::Colour colourFor (juce::Colour base, const ModulationSource*, float displayValue);

    /** How far the colour for a display value is pushed, 0..1. */
    static float lightLevelFor (const ModulationSource*, float displayValue) noexcept;

    enum class Repaint
    {
        led,     // each recoloured LED repaints itself
        byOwner  // the caller repaints the LED (once, and paints it with others)
    };

    /** Reads the source's display values and recolours the segments whose light level moved
        by a visible step; true when a segment was recoloured. The first call after
        construction or forget() shows both values. */
    bool update (Led&, const ModulationSource*, juce::Colour base, Repaint = Repaint::led);

    /** The segments were coloured against another base: the next update redoes them. */
    void forget() noexcept { lastLeft = lastRight = -1.0f; }

private:
    bool follow (Led&, const ModulationSource*, juce::Colour base, float value, float& last, int segment, Repaint);

    float lastLeft = -1.0f, lastRight = -1.0f; // light levels shown
};
}
