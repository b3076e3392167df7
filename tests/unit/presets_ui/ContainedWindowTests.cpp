// A window inside the editor kept wholly inside it, however it is moved or stretched.

#include "presets_ui/ContainedWindowConstrainer.h"

#include <gtest/gtest.h>

using juce::Rectangle;

namespace
{
// Which edges a stretch drags; all false means the window is moved, not resized.
struct Edges
{
    bool top = false, left = false, bottom = false, right = false;
};

struct Case
{
    const char* what;
    Rectangle<int> before, asked;
    Edges stretching;
    Rectangle<int> expected;
};
}

TEST (ContainedWindow, MovedOrStretchedPastTheParentsEdgesItStopsAtThem)
{
    juce::Component parent;
    parent.setSize (800, 400);
    juce::Component window;
    parent.addAndMakeVisible (window);
    corvel::ContainedWindowConstrainer constrainer;
    constrainer.setSizeLimits (300, 100, 2000, 2000);

    // Worked example with an 800 by 400 parent: moved to x 700, the right edge would be at 1000,
    // so x stops at 500; stretched from x 100 to width 900, the width stops at 700. The 300 by 100
    // minimum keeps every expected size legal.
    const Case cases[] = {
        { "moved inside", { 100, 100, 300, 100 }, { 150, 120, 300, 100 }, {}, { 150, 120, 300, 100 } },
        { "moved past the right and bottom", { 100, 100, 300, 100 }, { 700, 390, 300, 100 }, {}, { 500, 300, 300, 100 } },
        { "moved past the left and top", { 100, 100, 300, 100 }, { -250, -80, 300, 100 }, {}, { 0, 0, 300, 100 } },
        { "larger than the parent: its top-left in sight", { 0, 0, 300, 100 }, { 50, 30, 900, 500 }, {}, { 0, 0, 900, 500 } },
        { "stretched past the bottom-right", { 100, 100, 300, 100 }, { 100, 100, 900, 450 }, { false, false, true, true }, { 100, 100, 700, 300 } },
        { "stretched past the top-left", { 100, 100, 300, 100 }, { -50, -20, 450, 220 }, { true, true, false, false }, { 0, 0, 400, 200 } },
        { "stretched within", { 100, 100, 300, 100 }, { 100, 100, 400, 150 }, { false, false, true, true }, { 100, 100, 400, 150 } },
        // A window already past an edge is not pulled in by a stretch of another edge.
        { "already past the right, stretched down", { 600, 100, 300, 100 }, { 600, 100, 300, 200 }, { false, false, true, false }, { 600, 100, 300, 200 } },
    };

    for (const auto& c : cases)
    {
        // Each case starts from its own bounds, since the result depends on where the window was,
        // as the last case shows.
        window.setBounds (c.before);
        constrainer.setBoundsForComponent (&window, c.asked, c.stretching.top, c.stretching.left, c.stretching.bottom,
                                           c.stretching.right);
        EXPECT_EQ (window.getBounds(), c.expected) << c.what << ": " << window.getBounds().toString();
    }
}
