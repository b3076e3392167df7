#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace shardex::test
{
/** Makes a look JUCE's default for the scope, as the editor does, with the process-wide
    typeface cache emptied on the way in and out. */
class ScopedDefaultLook
{
public:
    explicit ScopedDefaultLook (juce::LookAndFeel& look)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
    }

    ~ScopedDefaultLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
};

/** The first component of that type inside a component (depth first), or nullptr: for parts
    JUCE's widgets make for themselves, such as a text editor's caret. */
template <class Type>
Type* findDescendant (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;

        if (auto* found = findDescendant<Type> (*child))
            return found;
    }

    return nullptr;
}

/** The background of a drawing whose untouched pixels must stay empty. */
inline const juce::Colour transparent (0x00000000);

/** One pixel of an image as 0xAARRGGBB. */
inline juce::uint32 argbAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); }

/** An image of that size filled with the background colour, after the drawing has painted
    on it: for sampling what a look draws. */
template <typename Drawing>
juce::Image drawOn (int width, int height, juce::Colour background, Drawing&& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

/** True when the two colours differ by at most the tolerance in every channel. */
inline bool nearColour (juce::Colour a, juce::Colour b, int tolerance = 1)
{
    return std::abs (a.getAlpha() - b.getAlpha()) <= tolerance && std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** True when both images are valid, of one size, and equal pixel for pixel. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** A mouse event at the centre of the component, with these modifiers and buttons. */
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::ModifierKeys mods = {})
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, centre, now, 1, false };
}
}
