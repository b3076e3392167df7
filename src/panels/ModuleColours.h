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

/** The modules' group colours: the connection rows and menus write their destinations in them. */
inline constexpr juce::uint32 bitCrusher = 0xffff3636, waveCrusher = 0xffdba300, freqProcessor = 0xff5481e4,
                              filters = 0xff5eef86;

/** The colours a module's panel shows its state in (its switch's light, the chosen filter type,
    the arcs and bars of its values), per theme: each group colour's hue at a lightness that
    keeps 3:1 against the panel and against the grey track an arc or bar fills. The light
    theme's are deeper; of the dark theme's only the blue is a little lighter. */
namespace darkTheme
{
inline constexpr juce::uint32 bitCrusher = 0xffff3636, waveCrusher = 0xffdba300, freqProcessor = 0xff5884e5,
                              filters = 0xff5eef86;
}

namespace lightTheme
{
inline constexpr juce::uint32 bitCrusher = 0xffd90000, waveCrusher = 0xff7f5f00, freqProcessor = 0xff225bd9,
                              filters = 0xff0c7529;
}

/** The module's state colour in the look's theme; the output panel's is the look's
    high-contrast colour. */
juce::Colour getColour (Module, const ShardexLookAndFeel&);

/** The product's destination groups: its group names in menu order, the step sequencers'
    steps as nested groups, and the module colours of the modules' groups. */
qz::DestinationGroups makeDestinationGroups();
}
