/*
 * Checks that placeWithin shifts a window only as far as needed to lie within the user area, and
 * puts a window larger than the area at the area's top-left.
 */
#include "editor/WindowPlacement.h"

#include <gtest/gtest.h>

using juce::Point;
using juce::Rectangle;

TEST (WindowPlacement, AWindowPastTheDisplaysEdgesMovesBackOnlyAsFarAsNeeded)
{
    const Rectangle<int> area (0, 30, 1400, 870);  // a user area below a panel

    // The area ends at 1400, 900, so an 800 x 500 window at 900, 600 moves to 600, 400.
    const std::tuple<const char*, Rectangle<int>, Point<int>> cases[] = {
        { "on the display", { 100, 100, 800, 500 }, { 100, 100 } },
        { "past the bottom", { 100, 600, 800, 500 }, { 100, 400 } },
        { "past the right and bottom", { 900, 600, 800, 500 }, { 600, 400 } },
        { "above and left of it", { -50, 0, 800, 500 }, { 0, 30 } },
        { "larger than the display: its top-left on it", { 300, 200, 1600, 1000 }, { 0, 30 } },
    };

    for (auto& [what, outer, expected] : cases)
        EXPECT_EQ (corvel::windowplacement::placeWithin (outer, area), expected) << what;
}
