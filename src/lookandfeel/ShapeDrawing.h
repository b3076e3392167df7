#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace corvel
{
/** Fills the path scaled to fit the area, proportions kept and centred. Draws nothing when
    the area has no width or height or the path is empty: a stored shape is never filled at
    its raw coordinates (a 33-unit drag handle inside a 0-pixel button would cover its
    neighbours). Every icon drawn from a stored shape goes through here. */
void fillPathToFit (juce::Graphics&, const juce::Path&, juce::Rectangle<float> area);

/** The transform that scales the path's bounds into the area, proportions kept and centred;
    none when the area or the path's bounds have no width or height (the path is then drawn
    nowhere, never at its raw coordinates). */
std::optional<juce::AffineTransform> fitInto (const juce::Path&, juce::Rectangle<float> area);

/** The colour with half its alpha, rounded: how framework looks draw disabled parts. */
juce::Colour withHalfAlpha (juce::Colour);
}
