#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Replaces path by a closed outline of the samples in a box width wide and height high:
    each column's maximum from left to right, then its minimum from right to left. An empty
    path when there are no samples or no width. Pure computation, callable from any thread.
*/
void createWaveformOutlinePath (juce::Path& path, const float* samples, int numSamples, int width, float height);
