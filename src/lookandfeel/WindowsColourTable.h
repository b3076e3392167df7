#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace corvel
{
/** The 25 (colour id, colour) pairs that the windows look sets on itself after the flat table,
    in the order they are set (one id is set twice). Light fields and lists, dark buttons with
    white text, black labels; selections, highlights and focus rings take the accent given,
    the look's own accent as the flat table left it. */
std::vector<std::pair<int, juce::Colour>> getWindowsColourTable (juce::Colour accent);
}
