#include "editor/PluginHeaderComponent.h"
#include "lookandfeel/AnimatedDrawableButton.h"
#include "lookandfeel/BuiltInPaths.h"
#include "lookandfeel/ColourIds.h"

namespace corvel
{
std::unique_ptr<AnimatedDrawableButton> PluginHeaderComponent::CorvelLookAndFeelMethods::createNextPresetButton (juce::Component& header)
{
    return createAnimatedDrawableButton (header, loadBuiltInPath (BuiltInPath::headerArrow),
                                         header.findColour (colourIds::presetArrow));
}

std::unique_ptr<AnimatedDrawableButton> PluginHeaderComponent::CorvelLookAndFeelMethods::createPreviousPresetButton (juce::Component& header)
{
    auto arrow = loadBuiltInPath (BuiltInPath::headerArrow);
    arrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    return createAnimatedDrawableButton (header, arrow, header.findColour (colourIds::presetArrow));
}
}
