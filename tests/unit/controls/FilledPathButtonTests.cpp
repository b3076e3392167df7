/*
 * Tests FilledPathButton by rendering it with createComponentSnapshot and reading pixels back.
 * ShapeOnlyLook records each background colour it is asked for instead of painting it, so the
 * image holds only the shape, and paintedArea reduces an image to the bounding box of its
 * non-transparent pixels. ButtonUnderTest gives each case a visible 40 x 40 button with a distinct
 * colour per state, so one centre pixel and the last recorded background tell which colours the
 * button chose.
 */
#include "controls/FilledPathButton.h"
#include "lookandfeel/CorvelFlatLookAndFeel.h"
#include "lookandfeel/CorvelLookAndFeel.h"
#include "lookandfeel/ShardexLookAndFeel.h"

#include <gtest/gtest.h>

using corvel::FilledPathButton;

namespace
{
/** Draws no button background, so a snapshot shows only the shape. */
struct ShapeOnlyLook : corvel::CorvelLookAndFeel
{
    // Nothing is painted here, so any alpha in a snapshot comes from the shape; the colour passed
    // in is kept for the tests to compare.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& colour, bool, bool) override
    {
        backgrounds.push_back (colour);
    }

    std::vector<juce::Colour> backgrounds;
};

juce::Path square()
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    return p;
}

// Scale 1 keeps one image pixel per button unit, so the expected rectangles are in button
// coordinates.
juce::Image snapshot (FilledPathButton& b)
{
    return b.createComponentSnapshot (b.getLocalBounds(), true, 1.0f);
}

// Returns an empty rectangle when no pixel has any alpha; otherwise the first painted pixel seeds
// the area and each later one is merged in as a 1 x 1 rectangle.
juce::Rectangle<int> paintedArea (const juce::Image& image)
{
    juce::Rectangle<int> area;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

struct ButtonUnderTest
{
    // Red, green and blue backgrounds for down, over and normal, and three different greys for the
    // shape, so each expected value names exactly one colour ID.
    ButtonUnderTest()
    {
        button.setLookAndFeel (&look);
        button.setBounds (0, 0, 40, 40);
        button.setVisible (true);
        button.setColour (FilledPathButton::buttonDownColourId, juce::Colours::red);
        button.setColour (FilledPathButton::buttonOverColourId, juce::Colours::green);
        button.setColour (FilledPathButton::buttonColourId, juce::Colours::blue);
        button.setColour (FilledPathButton::pathOnColourId, juce::Colour (0xff102030));
        button.setColour (FilledPathButton::pathOverColourId, juce::Colour (0xff405060));
        button.setColour (FilledPathButton::pathColourId, juce::Colour (0xff708090));
    }

    // Detaches the look in the body, before either member is destroyed, so the button never points
    // at a destroyed look.
    ~ButtonUnderTest() { button.setLookAndFeel (nullptr); }

    ShapeOnlyLook look;
    FilledPathButton button { "icon", square() };
};
}

// Even pressed, the button leaves every pixel transparent under a plain LookAndFeel_V4.
TEST (FilledPathButton, DrawsNothingUnderALookThatIsNotTheFrameworks)
{
    juce::LookAndFeel_V4 plain;
    FilledPathButton button ("icon", square());
    button.setLookAndFeel (&plain);
    button.setBounds (0, 0, 30, 30);
    button.setState (juce::Button::buttonDown);

    EXPECT_TRUE (paintedArea (snapshot (button)).isEmpty());
    button.setLookAndFeel (nullptr);
}

TEST (FilledPathButton, StateChoosesBackgroundShapeAndColour)
{
    struct Case
    {
        const char* what;
        juce::Button::ButtonState state;
        bool toggledOn, enabled;
        juce::Colour background;
        juce::uint32 shape;
        // Expected alpha at the centre; 128 for the disabled case, where the shape is drawn at
        // half opacity.
        juce::uint8 alpha;
    };

    const Case cases[] = {
        { "normal", juce::Button::buttonNormal, false, true, juce::Colours::blue, 0xff708090, 255 },
        { "under the mouse", juce::Button::buttonOver, false, true, juce::Colours::green, 0xff405060, 255 },
        { "pressed while under the mouse", juce::Button::buttonDown, false, true, juce::Colours::red, 0xff102030, 255 },
        { "toggled on", juce::Button::buttonNormal, true, true, juce::Colours::blue, 0xff102030, 255 },
        { "disabled", juce::Button::buttonNormal, false, false, juce::Colours::blue, 0xff708090, 128 },
    };

    for (auto& c : cases)
    {
        ButtonUnderTest t;
        t.button.setToggleState (c.toggledOn, juce::dontSendNotification);
        t.button.setEnabled (c.enabled);
        t.button.setState (c.state);

        auto image = snapshot (t.button);
        ASSERT_FALSE (t.look.backgrounds.empty()) << c.what;
        // back() is the background of the snapshot just taken, since each paint appends one
        // colour.
        EXPECT_EQ (t.look.backgrounds.back(), c.background) << c.what;

        // (20, 20) is the button's centre, inside the 20 px square left by the 10 px margins.
        auto centre = image.getPixelAt (20, 20);
        const juce::Colour shape (c.shape);
        EXPECT_EQ (centre.getAlpha(), c.alpha) << c.what;
        EXPECT_NEAR (centre.getRed(), shape.getRed(), 1) << c.what;  // half alpha rounds the stored channels
        EXPECT_NEAR (centre.getGreen(), shape.getGreen(), 1) << c.what;
        EXPECT_NEAR (centre.getBlue(), shape.getBlue(), 1) << c.what;
    }
}

TEST (FilledPathButton, MarginsInsetsAndToggleShrinkOnlyTheShape)
{
    ButtonUnderTest t;

    // 40 px: margins of max(40 / 4, min(12, 3)) = 10 on each side.
    EXPECT_EQ (paintedArea (snapshot (t.button)), juce::Rectangle<int> (10, 10, 20, 20));

    // BorderSize takes top, left, bottom, right: the 20 x 20 area shrinks to 12 x 16, the square
    // fits as 12 x 12 and is centred vertically, so x = 10 + 4 = 14 and y = 10 + 2 + (16 - 12) / 2
    // = 14.
    t.button.pathInsets = juce::BorderSize<int> (2, 4, 2, 4);
    EXPECT_EQ (paintedArea (snapshot (t.button)), juce::Rectangle<int> (14, 14, 12, 12)) << "fitted, centred, proportions kept";
    // front() is the first snapshot's background and back() the latest, so equal colours mean the
    // insets did not change the background.
    EXPECT_EQ (t.look.backgrounds.front(), t.look.backgrounds.back()) << "the background does not move with the insets";

    t.button.pathInsets = {};
    t.button.setToggleState (true, juce::dontSendNotification);
    // 8 % smaller: the 20 px square now starts 0.8 px in, so its edge pixels are partly covered.
    auto on = snapshot (t.button);
    EXPECT_EQ (paintedArea (on), juce::Rectangle<int> (10, 10, 20, 20));
    // Coverage of 0.2 of a pixel gives about 0.2 x 255 = 51 alpha on the left edge.
    EXPECT_NEAR (on.getPixelAt (10, 20).getAlpha(), 51, 2);
    EXPECT_EQ (on.getPixelAt (11, 20).getAlpha(), 255);

    // A tiny button: 8 px gives margins of 2.
    t.button.setToggleState (false, juce::dontSendNotification);
    t.button.setSize (8, 8);
    EXPECT_EQ (paintedArea (snapshot (t.button)), juce::Rectangle<int> (2, 2, 4, 4));
}

TEST (FilledPathButton, DrawsNoShapeIntoAnAreaWithoutSize)
{
    // Insets larger than the button leave no area: the shape must not be filled at its own
    // coordinates (the 10-unit square would cover the button's corner), whichever look draws
    // it: the framework's, the flat one or the product's plain icon form.
    ShapeOnlyLook base;
    corvel::CorvelFlatLookAndFeel flat;
    ShardexLookAndFeel product;

    struct Case
    {
        const char* name;
        juce::LookAndFeel& look;
        int width, height, inset;
    };

    const Case cases[] = {
        { "framework look, 8 x 8, insets of 3", base, 8, 8, 3 },     { "framework look, no width", base, 0, 30, 0 },
        { "flat look, 8 x 8, insets of 4", flat, 8, 8, 4 },          { "flat look, no width", flat, 0, 30, 0 },
        { "product look, 8 x 8, insets of 4", product, 8, 8, 4 },    { "product look, no width", product, 0, 30, 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ButtonUnderTest t;
        t.button.setLookAndFeel (&c.look);
        // A transparent background makes any alpha in the snapshot the shape's.
        t.button.setColour (FilledPathButton::buttonColourId, juce::Colours::transparentBlack);
        t.button.setSize (c.width, c.height);
        t.button.pathInsets = juce::BorderSize<int> (c.inset);
        EXPECT_TRUE (paintedArea (snapshot (t.button)).isEmpty());

        // With room again, the same button draws its shape.
        t.button.setSize (40, 40);
        t.button.pathInsets = {};
        // Shows the empty result came from the missing room and not from a look that draws
        // nothing.
        EXPECT_FALSE (paintedArea (snapshot (t.button)).isEmpty());
        t.button.setLookAndFeel (nullptr);
    }
}
