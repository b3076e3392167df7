#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

// The product's two themes: 0 is dark, any other number light.

/** The colour every setting of a theme derives from: 0xff0c0b13 dark, 0xfffaf9fa light. */
juce::Colour getShardexThemeBaseColour (int theme);

/** The 75 (colour id, colour) settings of the theme, in the order they are written, nearly
    all the base colour contrasted by some amount. Built once per theme and process. */
const std::vector<std::pair<int, juce::Colour>>& getShardexThemeColours (int theme);
