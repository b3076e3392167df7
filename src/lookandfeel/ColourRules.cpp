#include "lookandfeel/ColourRules.h"

#include <cmath>

namespace corvel
{
namespace
{
    float linear (juce::uint8 channel)
    {
        const float c = (float) channel / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
    }

    float relativeLuminance (juce::Colour c)
    {
        return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
    }

    int largestChannelStep (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    // The least change of a channel that reads as a change of colour.
    constexpr int visibleStep = 24;
}

float getContrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
}

juce::Colour shiftWithinContrast (juce::Colour resting, juce::Colour behind, float amount, float maxShift,
                                  float minimumContrast)
{
    auto shift = juce::jlimit (0.0f, 1.0f, amount) * maxShift;
    const auto awayFromBehind = behind.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white;

    // Towards more contrast when that shows: a full shift moves some channel by the least step.
    if ((float) largestChannelStep (resting, awayFromBehind) * maxShift >= (float) visibleStep)
        return resting.overlaidWith (awayFromBehind.withAlpha (shift));

    const auto shifted = [&] (float a) { return resting.contrasting (a); };

    if (shift <= 0.0f || getContrastRatio (shifted (shift), behind) >= minimumContrast)
        return shifted (shift);

    // The largest shift up to the wanted one that keeps the text readable (the contrast falls
    // as the shift grows towards the background's side, so a bisection finds it).
    float readable = 0.0f;

    for (int i = 0; i < 16; ++i)
    {
        const auto middle = 0.5f * (readable + shift);

        if (getContrastRatio (shifted (middle), behind) >= minimumContrast)
            readable = middle;
        else
            shift = middle;
    }

    return shifted (readable);
}

juce::Colour withContrastAtLeast (juce::Colour text, juce::Colour behind, float minimumContrast)
{
    const auto opaque = text.withAlpha (1.0f);

    if (getContrastRatio (opaque, behind) >= minimumContrast)
        return text;

    const auto away = behind.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white;
    const auto moved = [&] (float amount) { return opaque.overlaidWith (away.withAlpha (amount)); };

    if (getContrastRatio (moved (1.0f), behind) < minimumContrast)
        return moved (1.0f).withAlpha (text.getAlpha());

    // The contrast grows as the text moves away: a bisection finds the least move.
    float low = 0.0f, high = 1.0f;

    for (int i = 0; i < 16; ++i)
    {
        const auto middle = 0.5f * (low + high);

        if (getContrastRatio (moved (middle), behind) >= minimumContrast)
            high = middle;
        else
            low = middle;
    }

    return moved (high).withAlpha (text.getAlpha());
}

juce::Colour visibleHighlight (juce::Colour colour, float amount, int leastStep)
{
    const auto brightened = colour.brighter (amount);

    if (largestChannelStep (brightened, colour) >= leastStep)
        return brightened;

    // Away from its own tone by the least step in its largest channel distance.
    const auto light = colour.getPerceivedBrightness() >= 0.5f;
    const auto target = light ? juce::Colours::black : juce::Colours::white;
    const auto distance = largestChannelStep (colour, target);
    const auto step = [&] (juce::uint8 channel, juce::uint8 towards)
    {
        const auto room = (int) towards - (int) channel;
        const auto move = distance > 0 ? juce::roundToInt ((float) room * (float) leastStep / (float) distance) : 0;
        return (juce::uint8) juce::jlimit (0, 255, (int) channel + move);
    };

    return juce::Colour (step (colour.getRed(), target.getRed()), step (colour.getGreen(), target.getGreen()),
                         step (colour.getBlue(), target.getBlue()), colour.getAlpha());
}
}
