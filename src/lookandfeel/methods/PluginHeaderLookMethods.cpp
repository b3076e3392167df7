/*
 * Default icon-button factories for the header bar. Each one loads a built-in path, reads a colour
 * from the header component by colour id, and passes both to createAnimatedDrawableButton. The
 * previous-preset button reuses the next-preset arrow, turned half a turn.
 */
#include "lookandfeel/methods/PluginHeaderLookMethods.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"

namespace corvel
{
namespace
{
    // Shared by all four factories, so each differs only in its path and colour id.
    std::unique_ptr<AnimatedDrawableButton> makeHeaderButton (juce::Component& header, const juce::Path& path, int colourId)
    {
        return createAnimatedDrawableButton (header, path, header.findColour (colourId));
    }
}

std::unique_ptr<AnimatedDrawableButton> PluginHeaderLookMethods::createNextPresetButton (juce::Component& header)
{
    return makeHeaderButton (header, loadBuiltInPath (BuiltInPath::headerArrow), colourIds::presetArrow);
}

std::unique_ptr<AnimatedDrawableButton> PluginHeaderLookMethods::createPreviousPresetButton (juce::Component& header)
{
    auto arrow = loadBuiltInPath (BuiltInPath::headerArrow);
    // A half turn about the origin makes the arrow point the other way.
    arrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    return makeHeaderButton (header, arrow, colourIds::presetArrow);
}

std::unique_ptr<AnimatedDrawableButton> PluginHeaderLookMethods::createUndoButton (juce::Component& header)
{
    return makeHeaderButton (header, loadBuiltInPath (BuiltInPath::undo), colourIds::barIcon);
}

std::unique_ptr<AnimatedDrawableButton> PluginHeaderLookMethods::createRedoButton (juce::Component& header)
{
    return makeHeaderButton (header, loadBuiltInPath (BuiltInPath::redo), colourIds::barIcon);
}
}
