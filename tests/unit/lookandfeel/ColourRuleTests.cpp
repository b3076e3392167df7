#include "lookandfeel/ColourRules.h"

#include <gtest/gtest.h>

using corvel::getContrastRatio;
using corvel::withContrastAtLeast;

TEST (ColourRules, TextIsMovedTheLeastWayToItsContrastAndNoFurther)
{
    const juce::Colour dark (0xff0c0b13), light (0xfffaf9fa), grey (0xff858585);

    // Already readable: kept as it is, alpha and all.
    EXPECT_EQ (withContrastAtLeast (juce::Colour (0x80f0f0f0), dark, 4.5f), juce::Colour (0x80f0f0f0));

    for (auto [text, behind] : { std::pair (grey, light), std::pair (juce::Colour (0xff444444), dark),
                                 std::pair (juce::Colour (0xffa2e9ff), light) })
    {
        const auto moved = withContrastAtLeast (text, behind, 4.5f);
        EXPECT_GE (getContrastRatio (moved, behind), 4.5f) << text.toDisplayString (true);
        EXPECT_LT (getContrastRatio (moved, behind), 4.6f) << "moved further than needed";
        // Away from the background: darker on a light one, lighter on a dark one.
        EXPECT_EQ (moved.getPerceivedBrightness() < text.getPerceivedBrightness(), behind == light);
    }

    // Out of reach (nothing gets 21:1 from that light grey): as far as it goes, with its alpha.
    const auto furthest = withContrastAtLeast (grey.withAlpha (0.5f), light, 21.0f);
    EXPECT_EQ (furthest.withAlpha (1.0f), juce::Colours::black);
    EXPECT_EQ (furthest.getAlpha(), grey.withAlpha (0.5f).getAlpha());
}
