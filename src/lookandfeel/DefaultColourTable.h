#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace corvel
{
/** The 85 default (colour id, colour) pairs that every CorvelLookAndFeel installs on itself,
    in the order they are set. Built once per process (thread-safe static initialisation). */
const std::vector<std::pair<int, juce::Colour>>& getDefaultColourTable();
}
