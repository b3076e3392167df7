#include "unit/support/PresetBrowserTestSupport.h"
#include "unit/support/TestSupport.h"

#include "controls/DragHandCursor.h"
#include "modulation_ui/DragStarterComponent.h"

#include <gtest/gtest.h>

using namespace shardex::test;

// The hand shows over either theme's panels: a white hand inside a dark outline, on clear
// ground, with the hot spot on the hand.
TEST (DragHandCursor, IsAWhiteHandInADarkOutlineWithItsHotSpotOnIt)
{
    const auto size = corvel::DragHandCursor::imageSize;
    const auto image = corvel::DragHandCursor::drawImage (size);
    ASSERT_EQ (image.getWidth(), size);
    ASSERT_EQ (image.getHeight(), size);

    const auto hotSpot = corvel::DragHandCursor::hotSpot (size);
    EXPECT_EQ (image.getPixelAt (hotSpot.x, hotSpot.y).getAlpha(), 255);

    int white = 0, dark = 0;

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (pixel.getAlpha() == 255 && pixel.getBrightness() > 0.9f)
                ++white;
            else if (pixel.getAlpha() >= 192 && pixel.getBrightness() < 0.3f)
                ++dark;
        }
    }

    EXPECT_GT (white, size * size / 6);
    EXPECT_GT (dark, size * 2);

    for (auto corner : { juce::Point<int> (0, 0), { size - 1, 0 }, { 0, size - 1 }, { size - 1, size - 1 } })
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();
}

// A modulator's drag handle under the pointer shows our hand, never JUCE's built-in one.
TEST (DragHandCursor, ADragHandleUnderThePointerShowsIt)
{
    juce::Component snapshot;
    qz::DragStarterComponent handle (&snapshot, "LfoProcessor0");
    const juce::SharedResourcePointer<corvel::DragHandCursor> hand;

    handle.mouseEnter (pressOn (handle));
    EXPECT_TRUE (handle.getMouseCursor() == hand->get());
    EXPECT_FALSE (handle.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);
}
