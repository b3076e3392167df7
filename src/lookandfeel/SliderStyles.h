#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvel::sliderStyles
{
/** The groups of JUCE's slider styles that the looks draw and lay out alike. */
using Style = juce::Slider::SliderStyle;

inline bool isHorizontal (Style s)
{
    return s == juce::Slider::LinearHorizontal || s == juce::Slider::LinearBar || s == juce::Slider::TwoValueHorizontal
           || s == juce::Slider::ThreeValueHorizontal;
}

inline bool isVertical (Style s)
{
    return s == juce::Slider::LinearVertical || s == juce::Slider::LinearBarVertical || s == juce::Slider::TwoValueVertical
           || s == juce::Slider::ThreeValueVertical;
}

inline bool isRotary (Style s)
{
    return s == juce::Slider::Rotary || s == juce::Slider::RotaryHorizontalDrag || s == juce::Slider::RotaryVerticalDrag
           || s == juce::Slider::RotaryHorizontalVerticalDrag;
}

inline bool isBar (Style s) { return s == juce::Slider::LinearBar || s == juce::Slider::LinearBarVertical; }

inline bool isMultiValue (Style s)
{
    return s == juce::Slider::TwoValueHorizontal || s == juce::Slider::ThreeValueHorizontal
           || s == juce::Slider::TwoValueVertical || s == juce::Slider::ThreeValueVertical;
}

/** Tracks and fills replace the colour's alpha: full while enabled, half while not. */
inline juce::uint8 enabledAlpha (const juce::Slider& slider) { return (juce::uint8) (slider.isEnabled() ? 255 : 128); }

/** Half a size, moved onto a pixel centre when the size is even. */
inline float halfOnPixelCentre (int size) { return (float) size / 2.0f - (size % 2 == 0 ? 0.5f : 0.0f); }

/** Calls place (thumbIndex, x, y) for each thumb a style draws: index 0 for a linear slider's
    one thumb, 1 and 2 for a two-value slider's; bars and three-value sliders have none. cx and
    cy are the track's centre lines, the positions those JUCE hands drawLinearSlider. */
template <typename PlaceThumb>
void forEachThumb (Style s, float cx, float cy, float sliderPos, float minSliderPos, float maxSliderPos, PlaceThumb&& place)
{
    if (s == juce::Slider::LinearHorizontal)
        place (0, sliderPos, cy);
    else if (s == juce::Slider::LinearVertical)
        place (0, cx, sliderPos);
    else if (s == juce::Slider::TwoValueHorizontal)
    {
        place (1, minSliderPos, cy);
        place (2, maxSliderPos, cy);
    }
    else if (s == juce::Slider::TwoValueVertical)
    {
        place (1, cx, minSliderPos);
        place (2, cx, maxSliderPos);
    }
}

/** An integer rectangle whose width and height never go below zero. */
inline juce::Rectangle<int> span (int x, int y, int w, int h) { return { x, y, juce::jmax (0, w), juce::jmax (0, h) }; }
}
