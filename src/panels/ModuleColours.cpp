/*
 * Maps each module to its theme colour, and builds the destination groups that the modulation
 * menus show, with the modules' group colours attached.
 */
#include "panels/ModuleColours.h"
#include "lookandfeel/ShardexLookAndFeel.h"

namespace moduleColours
{
juce::Colour getColour (Module module, const ShardexLookAndFeel& look)
{
    // Theme 0 counts as dark; any other value picks the light theme's colours.
    const bool dark = look.currentTheme == 0;

    switch (module)
    {
        case Module::bitCrusher:    return juce::Colour (dark ? darkTheme::bitCrusher : lightTheme::bitCrusher);
        case Module::waveCrusher:   return juce::Colour (dark ? darkTheme::waveCrusher : lightTheme::waveCrusher);
        case Module::freqProcessor: return juce::Colour (dark ? darkTheme::freqProcessor : lightTheme::freqProcessor);
        case Module::outputPanel:   return look.getHighContrastColour();
        case Module::inputFilter:
        case Module::outputFilter:
        // Both filters, and any module not listed above, share the filter colour.
        default:                    return juce::Colour (dark ? darkTheme::filters : lightTheme::filters);
    }
}

qz::DestinationGroups makeDestinationGroups()
{
    qz::DestinationGroups groups;
    groups.names = { "Input Filter", "Bitcrush", "Wavecrush", "Freq Processor", "Output Filter", "MainOutput",
                     "MACROs", "LFOs", "SEQs", "ENVs" };
    // Each nested group is written as its parent group, " > ", then its own name.
    groups.nestedGroups = { "SEQs > SEQ 1 - Steps", "SEQs > SEQ 2 - Steps" };

    // Colours as eight hexadecimal ARGB digits, as the menus read them.
    for (const auto& [group, colour] : { std::pair { "Input Filter", filters }, std::pair { "Output Filter", filters },
                                         std::pair { "Bitcrush", bitCrusher }, std::pair { "Wavecrush", waveCrusher },
                                         std::pair { "Freq Processor", freqProcessor } })
        groups.colours.set (group, juce::String::toHexString ((juce::int64) colour).paddedLeft ('0', 8));

    // Only the five module groups get a colour; MainOutput and the modulator groups get none. The
    // filters colour, for example, is stored as "ff5eef86".
    return groups;
}
}
