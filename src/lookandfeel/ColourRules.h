#pragma once

#include <juce_graphics/juce_graphics.h>

// Rules that keep colours readable and changes visible whatever the theme: the contrast of
// two colours as the web's accessibility guidelines measure it, text that moves away from
// its resting tone without becoming unreadable, and highlights that always show.
namespace corvel
{
/** The contrast ratio of two opaque colours, 1 (the same) to 21 (black on white): the
    lighter colour's relative luminance plus 0.05 over the darker one's plus 0.05. */
float getContrastRatio (juce::Colour, juce::Colour);

/** Text that moves away from its resting tone as `amount` grows (0 to 1), by up to `maxShift`
    x amount of the way to black or white. Towards more contrast with `behind` where that moves
    it visibly (grey text on a dark panel brightens); where it has no room that way (white text
    on a dark bar) the other way (`juce::Colour::contrasting`), but never so far that its
    contrast against `behind` falls below `minimumContrast`. So the text stays readable at
    every hover level; a resting colour that is less readable already stays as it is. */
juce::Colour shiftWithinContrast (juce::Colour resting, juce::Colour behind, float amount,
                                  float maxShift = 0.35f, float minimumContrast = 3.0f);

/** Text at least `minimumContrast` from `behind`: the colour itself when it is, else moved the
    least way towards black or white (away from `behind`) that reaches it, or as far as that
    goes. Alpha is kept. */
juce::Colour withContrastAtLeast (juce::Colour text, juce::Colour behind, float minimumContrast);

/** The colour brightened by `amount`, unless that changes no channel by at least
    `leastStep` (a colour near white cannot get visibly brighter): then the colour moved that
    least step away from its own tone, darker for a light colour, lighter for a dark one.
    Alpha is kept. */
juce::Colour visibleHighlight (juce::Colour, float amount, int leastStep = 24);
}
