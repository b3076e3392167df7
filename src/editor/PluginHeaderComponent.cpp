#include "editor/PluginHeaderComponent.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/BarLayouts.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/CorvelLookAndFeel.h"

namespace corvel
{
void PluginHeaderComponent::paint (juce::Graphics& g)
{
    auto* look = dynamic_cast<CorvelLookAndFeel*> (&getLookAndFeel());
    drawBarBackground (g, *this, BarEdge::bottom, look != nullptr && look->hiResDrawing);
}

namespace
{
    std::unique_ptr<AnimatedDrawableButton> makeHeaderButton (juce::Component& header, const juce::Path& path, int colourId)
    {
        return createAnimatedDrawableButton (header, path, header.findColour (colourId));
    }
}

std::unique_ptr<AnimatedDrawableButton> PluginHeaderComponent::CorvelLookAndFeelMethods::createNextPresetButton (juce::Component& header)
{
    return makeHeaderButton (header, loadBuiltInPath (BuiltInPath::headerArrow), colourIds::presetArrow);
}

std::unique_ptr<AnimatedDrawableButton> PluginHeaderComponent::CorvelLookAndFeelMethods::createPreviousPresetButton (juce::Component& header)
{
    auto arrow = loadBuiltInPath (BuiltInPath::headerArrow);
    arrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    return makeHeaderButton (header, arrow, colourIds::presetArrow);
}

std::unique_ptr<AnimatedDrawableButton> PluginHeaderComponent::CorvelLookAndFeelMethods::createUndoButton (juce::Component& header)
{
    return makeHeaderButton (header, loadBuiltInPath (BuiltInPath::undo), colourIds::barIcon);
}

std::unique_ptr<AnimatedDrawableButton> PluginHeaderComponent::CorvelLookAndFeelMethods::createRedoButton (juce::Component& header)
{
    return makeHeaderButton (header, loadBuiltInPath (BuiltInPath::redo), colourIds::barIcon);
}
}
