/*
 * Paints the icon button through the Corvel look-and-feel: a background in the colour of its
 * state, then the shape.
 */
#include "controls/FilledPathButton.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
FilledPathButton::FilledPathButton (const juce::String& name, const juce::Path& path)
    : juce::Button (name), normalPath (path), onPath (path), overPath (path)
{
}

void FilledPathButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());

    if (look == nullptr)
        return;

    // Down wins over highlighted, so a pressed button still under the mouse takes the down colour.
    auto backgroundId = down ? buttonDownColourId : (highlighted ? buttonOverColourId : buttonColourId);
    look->drawButtonBackground (g, *this, findColour (backgroundId, false), highlighted, down);
    look->drawFilledPathButton (g, *this, highlighted, down, pathInsets);
}
}
