/*
 * Checks the two colour themes of the plugin's look against tables kept in data files. The first
 * test confirms that each compiled-in table matches its file row for row, that a new look starts
 * dark, and that switching themes rewrites every listed colour and the high-contrast colour. The
 * second test shows that re-applying the current theme keeps a colour set in between, and that
 * theme numbers such as 2 and -1 give the light colours.
 */
#include "unit/support/ColourTableFile.h"

#include "lookandfeel/ShardexLookAndFeel.h"
#include "lookandfeel/ShardexThemeColours.h"

#include <gtest/gtest.h>

namespace
{
// Compares each (colour id, ARGB) row with what the look now finds for that id; a failure prints
// the theme label and the id in hex so it can be traced to its row in the file.
void expectThemeWritten (const ShardexLookAndFeel& look, const std::vector<std::pair<int, juce::uint32>>& rows,
                         const char* theme)
{
    for (auto& [id, argb] : rows)
        EXPECT_EQ (look.findColour (id).getARGB(), argb) << theme << " " << std::hex << id;
}
}

TEST (ShardexThemes, BothThemesWriteTheSettingsKeptInTheDataFiles)
{
    const auto dark = shardex::test::readColourTableFile ("theme_dark_colours.txt");
    const auto light = shardex::test::readColourTableFile ("theme_light_colours.txt");
    // Both files must hold 75 rows, so an empty or unreadable file fails here instead of letting
    // the row loops below check nothing.
    ASSERT_EQ (dark.size(), 75u);
    ASSERT_EQ (light.size(), 75u);
    // Theme 0 is the dark table and theme 1 the light one, each converted to the same (id, ARGB)
    // rows as the file.
    EXPECT_EQ (shardex::test::asRows (getShardexThemeColours (0)), dark);
    EXPECT_EQ (shardex::test::asRows (getShardexThemeColours (1)), light);

    // A new look starts dark, whatever the flat table said first.
    ShardexLookAndFeel look;
    EXPECT_EQ (look.currentTheme, 0);
    expectThemeWritten (look, dark, "new look");
    EXPECT_EQ (look.getHighContrastColour().getARGB(), 0xfff2f2f3u);

    // Switching to 1 must overwrite every dark row and also move the high-contrast colour;
    // switching back must restore both exactly.
    look.applyTheme (look, 1);
    EXPECT_EQ (look.currentTheme, 1);
    expectThemeWritten (look, light, "light");
    EXPECT_EQ (look.getHighContrastColour().getARGB(), 0xff0c0c0cu);

    look.applyTheme (look, 0);
    expectThemeWritten (look, dark, "dark again");
    EXPECT_EQ (look.getHighContrastColour().getARGB(), 0xfff2f2f3u);
}

TEST (ShardexThemes, TheSameThemeTwiceChangesNothingAndAnyOtherNumberIsLight)
{
    ShardexLookAndFeel look;
    corvel::CorvelLookAndFeel::setAccentColour (look, juce::Colours::orange);

    look.applyTheme (look, 0);
    EXPECT_EQ (look.findColour (0x0cdaa210), juce::Colours::orange) << "the accent set in between survives";
    EXPECT_EQ (look.findColour (0x0cd19812), juce::Colours::orange);

    for (int theme : { 2, -1 })
    {
        ShardexLookAndFeel other;
        other.applyTheme (other, theme);
        EXPECT_EQ (other.findColour (0x0c098986).getARGB(), 0xfffaf9fau) << theme;
        EXPECT_EQ (other.getHighContrastColour().getARGB(), 0xff0c0c0cu) << theme;
    }
}
