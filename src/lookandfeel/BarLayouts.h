#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
/** Where an editor bar's separator line runs: along the footer's top, the header's bottom. */
enum class BarEdge
{
    top,
    bottom
};

/** The bar's background colour over the whole bar and a hairline separator along one edge
    (half its alpha while the bar is disabled). Message thread. */
void drawBarBackground (juce::Graphics&, juce::Component& bar, BarEdge separatorEdge, bool hiResDrawing);

struct FooterParts
{
    juce::Component& tooltipLine;
    juce::Button& midiSwitch;
    juce::TextButton& midiMapButton;
    juce::TextButton& midiLearnButton;
    juce::Button& freezerButton;
    juce::Button& preferencesButton;
};

/** The tooltip line takes 70 % from the left; the icons are filled in from the right, each
    in a strip that never goes below zero width when the footer is too narrow. */
void layoutFooter (juce::Component& footer, const FooterParts&);

struct HeaderParts
{
    juce::Button& leftLogo;
    juce::Button& rightLogo;
    juce::Button& presetName;
    juce::Button& previous;
    juce::Button& next;
    juce::Button& undo;
    juce::Button& redo;
    juce::Button& stateA;
    juce::Button& stateB;
    juce::Button& copyState;
    juce::Button* randomize;
};

/** The preset name centred between its arrows, undo and redo left of them, A, copy and B
    (and randomise) right of them, the logos at either end. A header inside a portrait editor
    (not wider than high) gets a lower, narrower name row. */
void layoutHeader (juce::Component& header, const HeaderParts&);
}
