/*
 * Checks the built-in vector shapes that `corvel::loadBuiltInPath` returns. The tick is pinned
 * exactly to JUCE's V4 tick. Every shape in `getAllBuiltInPaths` is then checked against a table
 * row giving its aspect ratio and probe points that must fall inside or outside it.
 */
#include "lookandfeel/BuiltInPaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

using corvel::BuiltInPath;

TEST (BuiltInPaths, TickIsJucesOwnCheckMark)
{
    // The loaded tick is expected to sit in a 10-unit-high frame with its left edge at 6.338, not
    // at the origin.
    auto tick = corvel::loadBuiltInPath (BuiltInPath::tick);
    auto b = tick.getBounds();

    EXPECT_NEAR (b.getX(), 6.338f, 0.001f);
    EXPECT_NEAR (b.getY(), 0.0f, 0.001f);
    EXPECT_NEAR (b.getWidth(), 7.324f, 0.001f);
    EXPECT_NEAR (b.getHeight(), 10.0f, 0.001f);

    // The same outline as the tick of JUCE's V4 look, which scales it to twice its height.
    tick.scaleToFit (0.0f, 0.0f, 20.0f, 10.0f, true);
    // The tick is 7.324 wide and 10 high, so a proportional fit into 20 by 10 keeps scale 1 and
    // centres it at x = (20 - 7.324) / 2 = 6.338. The path therefore barely moves, and the exact
    // `Path` equality then requires every point to match JUCE's own tick.
    EXPECT_TRUE (tick == juce::LookAndFeel_V4().getTickShape (10.0f));
}

// Each row fixes a shape's proportions to within 5 percent and probes it with points given as
// fractions of its bounds, so the checks do not depend on the shape's drawing units.
TEST (BuiltInPaths, EveryShapeHasItsProportionsAndItsOutline)
{
    // Points are fractions of the shape's bounds.
    struct Point { float x, y; };
    struct Case
    {
        BuiltInPath path;
        float aspect;  // width / height
        std::vector<Point> inside, outside;
    };

    // A row with more than one inside point covers separate parts of a shape, such as the four
    // arms of `dragHandle` or the two corners of `enlarge`.
    const Case cases[] = {
        { BuiltInPath::tick, 0.732f, { { 0.36f, 0.9f } }, { { 0.02f, 0.05f } } },
        { BuiltInPath::headerArrow, 9.5f / 17.0f, { { 0.968f, 0.5f } }, { { 0.21f, 0.5f } } },
        { BuiltInPath::chooserArrow, 0.581f, { { 0.968f, 0.5f } }, { { 0.21f, 0.5f } } },
        { BuiltInPath::dragHandle, 1.0f, { { 0.5f, 0.045f }, { 0.045f, 0.5f }, { 0.955f, 0.5f }, { 0.5f, 0.955f } }, { { 0.5f, 0.5f } } },
        { BuiltInPath::lowPass, 1.765f, { { 0.125f, 0.264f } }, { { 0.1f, 0.9f } } },
        { BuiltInPath::highPass, 1.765f, { { 0.875f, 0.264f } }, { { 0.9f, 0.9f } } },
        { BuiltInPath::bandPass, 1.716f, { { 0.5f, 0.0715f } }, { { 0.5f, 0.9f } } },
        { BuiltInPath::comb, 2.857f, { { 0.042f, 0.119f } }, { { 0.27f, 0.1f } } },
        { BuiltInPath::folder, 1.294f, { { 0.5f, 0.6f } }, { { 0.9f, 0.05f } } },
        { BuiltInPath::close, 1.0f, { { 0.5f, 0.5f } }, { { 0.5f, 0.1f } } },
        { BuiltInPath::clearCross, 1.0f, { { 0.5f, 0.5f } }, { { 0.5f, 0.1f } } },
        { BuiltInPath::waveCrusherSettings, 1.0f, { { 0.5f, 0.222f } }, { { 0.5f, 0.5f } } },
        { BuiltInPath::gear, 0.943f, { { 0.5f, 0.25f } }, { { 0.5f, 0.5f } } },
        { BuiltInPath::freqMode, 1.0f, { { 0.5f, 0.5f } }, { { 0.5f, 0.364f } } },
        { BuiltInPath::minus, 8.0f, { { 0.5f, 0.5f } }, { { 0.01f, 0.01f } } },
        { BuiltInPath::threeBars, 1.438f, { { 0.13f, 0.0625f } }, { { 0.9f, 0.9f } } },
        { BuiltInPath::stereo, 1.5f, { { 0.042f, 0.5f } }, { { 0.5f, 0.5f } } },
        { BuiltInPath::enlarge, 1.0f, { { 0.97f, 0.03f }, { 0.03f, 0.97f } }, { { 0.5f, 0.5f } } },
        { BuiltInPath::sine, 1.714f, { { 0.042f, 0.5f }, { 0.27f, 0.07f } }, { { 0.27f, 0.9f } } },
        { BuiltInPath::square, 1.714f, { { 0.25f, 0.07f } }, { { 0.25f, 0.9f } } },
        { BuiltInPath::triangle, 1.715f, { { 0.27f, 0.07f } }, { { 0.27f, 0.9f } } },
        { BuiltInPath::randomSteps, 2.0f, { { 0.125f, 0.583f } }, { { 0.125f, 0.05f } } },
        { BuiltInPath::ramp, 1.571f, { { 0.955f, 0.5f } }, { { 0.1f, 0.1f } } },
        { BuiltInPath::stateA, 0.779f, { { 0.5f, 0.1f }, { 0.5f, 0.64f } }, { { 0.5f, 0.465f } } },
        { BuiltInPath::stateB, 0.709f, { { 0.1f, 0.5f } }, { { 0.39f, 0.285f } } },
        { BuiltInPath::copy, 1.0f, { { 0.059f, 0.353f } }, { { 0.647f, 0.647f } } },
        { BuiltInPath::randomise, 1.0f, { { 0.5f, 0.28f } }, { { 0.5f, 0.5f } } },
        { BuiltInPath::undo, 1.364f, { { 0.553f, 0.094f } }, { { 0.553f, 0.609f } } },
        { BuiltInPath::redo, 1.364f, { { 0.447f, 0.094f } }, { { 0.447f, 0.609f } } },
        { BuiltInPath::productLogo, 0.833f, { { 0.5f, 0.708f } }, { { 0.05f, 0.95f } } },
        { BuiltInPath::makerLogo, 1.0f, { { 0.042f, 0.47f } }, { { 0.47f, 0.47f } } },
        { BuiltInPath::themeSwitch, 1.0f, { { 0.31f, 0.5f } }, { { 0.69f, 0.5f } } },
        { BuiltInPath::midi, 1.0f, { { 0.5f, 0.247f } }, { { 0.5f, 0.5f } } },
        { BuiltInPath::freezer, 0.877f, { { 0.5f, 0.5f } }, { { 0.907f, 0.5f } } },
        { BuiltInPath::preferences, 1.048f, { { 0.614f, 0.143f } }, { { 0.84f, 0.35f } } },
        { BuiltInPath::search, 1.0f, { { 0.797f, 0.797f } }, { { 0.368f, 0.368f } } },
        { BuiltInPath::plus, 1.0f, { { 0.5f, 0.5f } }, { { 0.1f, 0.1f } } },
        { BuiltInPath::wasteBin, 100.0f / 130.0f, { { 0.1f, 0.654f } }, { { 0.25f, 0.654f }, { 0.5f, 0.27f } } },
    };

    // Only the counts are compared, so a new shape in `getAllBuiltInPaths` without a row here
    // fails this line.
    ASSERT_EQ (std::size (cases), corvel::getAllBuiltInPaths().size()) << "every shape has a row";

    for (auto& c : cases)
    {
        const auto name = corvel::getBuiltInPathName (c.path);
        auto path = corvel::loadBuiltInPath (c.path);
        // An ASSERT inside the loop ends the whole test, because the bounds and probes below mean
        // nothing for an empty path.
        ASSERT_FALSE (path.isEmpty()) << name;
        // `contains` follows the path's winding rule, so the inside and outside probes only hold
        // under non-zero winding.
        EXPECT_TRUE (path.isUsingNonZeroWinding()) << name;

        auto b = path.getBounds();
        // The tolerance scales with the expected ratio: `minus` at 8.0 may range from 7.6 to 8.4,
        // while `tick` at 0.732 may range only by about 0.037.
        EXPECT_NEAR (b.getWidth() / b.getHeight(), c.aspect, 0.05f * c.aspect) << name;

        // Maps a fractional point into the shape's own bounds, which need not start at zero; for
        // the tick, x = 0.5 lands at 6.338 + 3.662 = 10.0.
        auto at = [&b] (Point p) { return juce::Point<float> (b.getX() + p.x * b.getWidth(), b.getY() + p.y * b.getHeight()); };

        for (auto p : c.inside)
            EXPECT_TRUE (path.contains (at (p))) << name << " should cover " << p.x << ", " << p.y;

        // Outside points check the holes and gaps, such as the centre of `dragHandle` or the hole
        // of `search`, where a filled bounding box would wrongly pass.
        for (auto p : c.outside)
            EXPECT_FALSE (path.contains (at (p))) << name << " should leave " << p.x << ", " << p.y << " open";
    }
}
