// The colours a module's panel shows its state in (its switch's light, the chosen filter type,
// a knob's arc, a dry/wet bar), from the themes' colour tables: against what they are drawn
// on, in both themes, and in their group's hue.

#include "lookandfeel/ColourIds.h"
#include "lookandfeel/ColourRules.h"
#include "lookandfeel/ShardexLookAndFeel.h"
#include "panels/ModuleColours.h"

#include <gtest/gtest.h>

namespace
{
// Graphical objects the guidelines ask to stand out from what is next to them.
constexpr float stateContrast = 3.0f;
// A shade a step of 8 bits per channel away from the group colour's exact hue still shows it.
constexpr float sameHue = 2.0f / 360.0f;
}

TEST (StateColourContrast, ModuleStateColoursStandOutFromThePanelAndTheTrackInBothThemesInTheirGroupsHue)
{
    using moduleColours::Module;

    struct ModuleCase
    {
        const char* name;
        Module module;
        juce::uint32 group;  // 0: none, the theme's high contrast
    };

    const ModuleCase modules[] = {
        { "bit-crusher", Module::bitCrusher, moduleColours::bitCrusher },
        { "wave-crusher", Module::waveCrusher, moduleColours::waveCrusher },
        { "frequency processor", Module::freqProcessor, moduleColours::freqProcessor },
        { "input filter", Module::inputFilter, moduleColours::filters },
        { "output filter", Module::outputFilter, moduleColours::filters },
        { "output", Module::outputPanel, 0 },
    };

    // A module panel fills the panels' background; a knob's arc and a bar's value fill the track.
    const std::pair<const char*, int> grounds[] = {
        { "panel", corvel::colourIds::panelBackground },
        { "track", corvel::colourIds::trackColour },
    };

    for (int theme : { 0, 1 })
    {
        ShardexLookAndFeel look;
        look.applyTheme (look, theme);

        for (auto& m : modules)
        {
            const auto colour = moduleColours::getColour (m.module, look);
            SCOPED_TRACE (juce::String (theme == 0 ? "dark " : "light ") + m.name + " " + colour.toDisplayString (false));

            for (auto& [ground, id] : grounds)
            {
                EXPECT_GE (corvel::getContrastRatio (colour, look.findColour (id)), stateContrast)
                    << "on the " << ground << " " << look.findColour (id).toDisplayString (false);
            }

            if (m.group != 0)
            {
                EXPECT_NEAR (colour.getHue(), juce::Colour (m.group).getHue(), sameHue);
            }
        }
    }
}
