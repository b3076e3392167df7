#pragma once

#include "modulation_ui/DestinationGroups.h"

class ShardexLookAndFeel;

/**
    The colours of the effect's modules, in one place: the main panel marks each module panel
    with its module's colour, and the connection rows colour the destination groups of the
    modules' parameters with the same colours.
*/
namespace moduleColours
{
enum class Module
{
    bitCrusher,
    waveCrusher,
    freqProcessor,
    outputPanel,
    inputFilter,
    outputFilter
};

inline constexpr juce::uint32 bitCrusher = 0xffff3636, waveCrusher = 0xffdba300, freqProcessor = 0xff5481e4,
                              filters = 0xff5eef86;

/** The module's colour; the output panel's is the look's high-contrast colour, so it follows the theme. */
juce::Colour getColour (Module, const ShardexLookAndFeel&);

/** The product's destination groups: its group names in menu order, the step sequencers'
    steps as nested groups, and the module colours of the modules' groups. */
qz::DestinationGroups makeDestinationGroups();
}
