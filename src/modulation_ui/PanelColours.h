#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <optional>

namespace qz
{
/**
    The one colour of a modulator's panel, as its look gives it: the panel fills its whole
    area with it (the frame's rounded outline goes over it), and its knobs and sliders take
    it as their background. Message thread.
*/
namespace panelColours
{
/** The panel's colour, or nothing when the look has none for that id. */
std::optional<juce::Colour> find (const juce::Component& panel, int colourId);

/** Fills the whole panel with its colour; draws nothing when the look has none. */
void fillBackground (juce::Graphics&, const juce::Component& panel, int colourId);

/** Gives each control the panel's colour as its slider background. */
void setSliderBackgrounds (std::initializer_list<juce::Component*> controls, juce::Colour);
}
}
