#include "lookandfeel/ShardexLookAndFeel.h"
#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ShardexThemeColours.h"

ShardexLookAndFeel::ShardexLookAndFeel()
{
    // The stored theme differs from 0, so the dark settings are always written.
    currentTheme = 1;
    applyTheme (*this, 0);
}

ShardexLookAndFeel::~ShardexLookAndFeel() = default;

void ShardexLookAndFeel::applyTheme (juce::LookAndFeel& target, int theme)
{
    if (theme == currentTheme)
        return;

    currentTheme = theme;

    for (auto& [id, colour] : getShardexThemeColours (currentTheme))
        target.setColour (id, colour);
}

juce::Colour ShardexLookAndFeel::getHighContrastColour() const
{
    return findColour (corvel::colourIds::baseColour).contrasting (0.95f);
}
