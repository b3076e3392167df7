#include "controls/TypedSliderText.h"

#include <cmath>

namespace corvel
{
namespace
{
    bool isTwoValue (const juce::Slider& slider)
    {
        const auto style = slider.getSliderStyle();
        return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
    }

    /** The unit the slider writes after its numbers: its suffix, else what its text function
        writes after the number ("%" of "50%"); none when that holds digits ("/4" of "1/4"). */
    juce::String unitOf (juce::Slider& slider)
    {
        if (const auto suffix = slider.getTextValueSuffix().trim(); suffix.isNotEmpty())
            return suffix;

        const auto shown = slider.getTextFromValue (isTwoValue (slider) ? slider.getMinValue() : slider.getValue()).trim();
        const auto number = shown.initialSectionContainingOnly ("+-0123456789.,");

        if (! number.containsAnyOf ("0123456789"))
            return {};

        const auto rest = shown.substring (number.length()).trim();
        return rest.containsAnyOf ("0123456789") ? juce::String() : rest;
    }

    juce::String withoutUnit (const juce::String& text, const juce::String& unit)
    {
        const auto t = text.trim();
        return unit.isNotEmpty() && t.endsWithIgnoreCase (unit) ? t.dropLastCharacters (unit.length()).trimEnd() : t;
    }

    /** The number as plain digits with a decimal point, or nothing when the text is no plain number. */
    std::optional<juce::String> plainNumber (juce::String text)
    {
        juce::String sign;

        if (text.startsWithChar ('+') || text.startsWithChar ('-'))
        {
            sign = text.startsWithChar ('-') ? "-" : "";
            text = text.substring (1);
        }

        int separator = -1;

        for (int i = 0; i < text.length(); ++i)
        {
            const auto c = text[i];

            if (juce::CharacterFunctions::isDigit (c))
                continue;

            if ((c != '.' && c != ',') || separator >= 0)
                return {};

            separator = i;
        }

        const auto digits = text.length() - (separator >= 0 ? 1 : 0);

        if (digits == 0)
            return {};

        // "1,000": a thousands separator to some, a decimal comma to others.
        if (separator > 0 && text[separator] == ',' && text.length() - separator - 1 == 3)
            return {};

        return sign + text.replaceCharacter (',', '.');
    }

    /** The value as the slider keeps it: within its range, on its steps. */
    double legalValue (const juce::Slider& slider, double value)
    {
        const auto start = slider.getMinimum(), end = slider.getMaximum(), interval = slider.getInterval();

        if (interval > 0.0)
            value = start + interval * std::round ((value - start) / interval);

        return juce::jlimit (start, end, value);
    }

    /** The slider reads the number as that number (kept within its range and steps). */
    bool readsAsItself (juce::Slider& slider, const juce::String& number)
    {
        const auto wanted = legalValue (slider, number.getDoubleValue());
        const auto read = legalValue (slider, slider.getValueFromText (number));
        return std::abs (read - wanted) <= 1.0e-4 * std::abs (slider.getMaximum() - slider.getMinimum());
    }
}

std::optional<juce::String> readTypedSliderText (juce::Slider& slider, const juce::String& typed)
{
    const auto unit = unitOf (slider);
    const auto text = typed.trim();
    const auto bare = withoutUnit (text, unit);

    for (const auto& candidate : { text, bare })
    {
        if (candidate.isEmpty())
            continue;

        const auto own = withoutUnit (slider.getTextFromValue (slider.getValueFromText (candidate)), unit);

        if (own.isNotEmpty() && own.equalsIgnoreCase (candidate))
            return own;
    }

    if (const auto number = plainNumber (bare); number.has_value() && readsAsItself (slider, *number))
        return number;

    return {};
}

TypedEntryLabel::Reader makeTypedSliderTextReader (juce::Slider& slider)
{
    return [safeSlider = juce::Component::SafePointer<juce::Slider> (&slider)] (const juce::String& typed)
    {
        return safeSlider != nullptr ? readTypedSliderText (*safeSlider, typed) : std::optional<juce::String>();
    };
}
}
