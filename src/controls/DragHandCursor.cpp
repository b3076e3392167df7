#include "controls/DragHandCursor.h"

namespace corvel
{
namespace
{
// An open hand in a 24 x 24 box: four fingers, a thumb out to the left, and the palm.
constexpr float handFingerLefts[] = { 7.4f, 10.8f, 14.2f, 17.6f };
constexpr float handFingerTops[] = { 4.5f, 2.5f, 3.0f, 5.5f };

juce::Path makeHandOutline()
{
    juce::Path hand;
    const float fingerWidth = 3.2f, radius = 1.6f;

    for (int i = 0; i < 4; ++i)
        hand.addRoundedRectangle (handFingerLefts[i], handFingerTops[i], fingerWidth, 13.0f - handFingerTops[i], radius);

    juce::Path thumb;
    thumb.addRoundedRectangle (0.0f, 0.0f, 3.4f, 8.0f, 1.7f);
    thumb.applyTransform (juce::AffineTransform::rotation (-0.7f).translated (3.2f, 12.0f));
    hand.addPath (thumb);

    hand.addRoundedRectangle (7.4f, 11.0f, 13.4f, 10.5f, 4.0f);
    return hand;
}
}

DragHandCursor::DragHandCursor() : cursor (drawImage (imageSize), hotSpot (imageSize).x, hotSpot (imageSize).y)
{
}

juce::Image DragHandCursor::drawImage (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) size / (float) imageSize));

    const auto hand = makeHandOutline();
    const auto dark = juce::Colour (0xff1a1a1a);

    // One dark outline around the whole hand, then every part filled white inside it: the
    // parts read as one hand.
    juce::Path outline;
    juce::PathStrokeType (2.6f, juce::PathStrokeType::curved).createStrokedPath (outline, hand);
    g.setColour (dark);
    g.fillPath (outline);
    g.setColour (juce::Colours::white);
    g.fillPath (hand);

    // The fingers parted down to the palm.
    g.setColour (dark);

    for (int i = 0; i < 3; ++i)
    {
        const float x = handFingerLefts[i + 1] - 0.1f;
        g.drawLine (x, juce::jmax (handFingerTops[i], handFingerTops[i + 1]) + 1.8f, x, 12.0f, 0.8f);
    }

    return image;
}
}
