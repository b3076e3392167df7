#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace corvel
{
/** The 26 (colour id, colour) pairs that every flat look sets on itself after the default
    table, in the order they are set (a later pair for the same id wins). Built once per
    process (thread-safe static initialisation). */
const std::vector<std::pair<int, juce::Colour>>& getFlatColourTable();
}
