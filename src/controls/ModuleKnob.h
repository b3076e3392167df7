#pragma once

#include "controls/AudioProcessorParameterSlider.h"

/** Where a module knob shows its value: beside it, or nowhere (the dry/wet sliders of the
    process blocks). */
enum class ModuleKnobText
{
    right,
    none
};

/**
    The set-up every knob and dry/wet slider of the effect panels gets right after it is
    made: the value text placed and sized by the look (a text box of 0 x 0); a hover highlight that comes at once and fades out over 120 ms; 268 degrees of
    travel centred on the top, stopping at either end; the full range over 125 pixels of drag.
    Message thread.
*/
void setUpModuleKnob (corvel::AudioProcessorParameterSlider&, ModuleKnobText);

namespace moduleknob
{
constexpr int animationMs = 120;
constexpr float arcStart = 3.944444f, arcEnd = 8.621926f;  // radians, 226 and 494 degrees
constexpr int dragPixels = 125;
constexpr float captionSquash = 0.85f;  // how far a caption's text may be narrowed to fit (a longer translation)
}
