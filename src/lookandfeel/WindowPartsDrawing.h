#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel
{
class CorvelLookAndFeel;

/** The framework looks' speech bubbles, tooltips, resizers, table headers and call-out boxes.
    Message thread. */
void drawSpeechBubble (juce::Graphics&, juce::BubbleComponent&, juce::Point<float> tip, juce::Rectangle<float> body);

/** A rounded box with the text centred in lines of balanced length, at most 400 pixels wide. */
void drawTooltipBox (CorvelLookAndFeel&, juce::Graphics&, const juce::String& text, int width, int height);

/** Four diagonal lines in the bars' background colour, contrasted. */
void drawCornerLines (const juce::LookAndFeel&, juce::Graphics&, int width, int height, bool mouseOver, bool dragging);

/** A short centre mark, and a band while the mouse is over or drags it. A bar wider than high
    is horizontal, whatever its owner calls it. */
void drawResizerBar (const CorvelLookAndFeel&, juce::Graphics&, int width, int height, bool mouseOver, bool dragging);

/** The header's fill, a line left of every visible column but the first, and a bottom line. */
void drawTableHeaderBand (const juce::LookAndFeel&, juce::Graphics&, juce::TableHeaderComponent&);

/** A column's bold name, with a triangle at the right while the table is sorted by it. */
void drawTableHeaderCell (juce::Graphics&, const juce::String& name, int width, int height, int columnFlags);

/** The call-out's shadow (drawn once into the box's cache), dark body and light outline. */
void drawCallOutBody (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image& cache);
}
