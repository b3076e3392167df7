#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace corvel
{
/** Every icon shape built into the program (src/resources/icons, written by
    scripts/make-icons.py). Each is a filled outline with non-zero winding; only its
    proportions matter, as every user scales it to fit its own bounds. */
enum class BuiltInPath
{
    tick,                 // JUCE's own check mark
    headerArrow,          // right chevron of the header's preset arrows
    chooserArrow,         // right chevron of the wavetable chooser
    dragHandle,           // four arrows pointing outwards
    lowPass, highPass, bandPass, comb,   // filter responses
    folder,
    close,                // diagonal cross
    clearCross,           // the search box's clear button
    waveCrusherSettings,  // toothed gear with a round hole
    gear,                 // settings
    freqMode,             // the frequency processor's mode switch
    minus,
    threeBars,            // bars in the upper left of their bounds
    stereo,               // two overlapping rings
    enlarge,              // two diagonal arrows pointing outwards
    sine, square, triangle, randomSteps, ramp,   // waveforms (ramp rises)
    stateA, stateB, copy, randomise, undo, redo, // header buttons
    productLogo, makerLogo,
    themeSwitch,          // half-filled circle
    midi,                 // five-pin socket
    freezer,              // snowflake
    preferences,          // three sliders
    search,               // magnifier
    plus,
    wasteBin
};

/** The shape; empty when the resource is missing. Any thread: each shape is parsed once per
    process and kept. */
juce::Path loadBuiltInPath (BuiltInPath);

/** The shape's resource name, without the ".path" extension ("headerArrow"). */
const char* getBuiltInPathName (BuiltInPath);

const std::vector<BuiltInPath>& getAllBuiltInPaths();
}
