#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** A progress bar as a rounded body filled from the left; a progress outside 0 to 1 shows
    stripes moving one pixel every 15 ms (the bar's own timer repaints it). Message thread. */
void drawRoundedProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                             const juce::String& text);
}
