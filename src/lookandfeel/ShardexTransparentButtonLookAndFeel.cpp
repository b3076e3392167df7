#include "lookandfeel/ShardexTransparentButtonLookAndFeel.h"
#include "editor/PluginHeaderComponent.h"

ShardexTransparentButtonLookAndFeel::~ShardexTransparentButtonLookAndFeel() = default;

void ShardexTransparentButtonLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool,
                                                                bool)
{
}

juce::Font ShardexTransparentButtonLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const bool inHeader = button.findParentComponentOfClass<corvel::PluginHeaderComponent>() != nullptr;
    return CorvelFlatLookAndFeel::getTextButtonFont (button, buttonHeight)
        .withHeight ((inHeader ? 0.9f : 0.55f) * (float) buttonHeight);
}
