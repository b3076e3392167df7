/*
 * Turns parameter values into display text and back. Numbers get a fixed count of decimals or are
 * rounded halves to even. A list names values by rounded index, and a map names single whole
 * values.
 */
#include "core/params/ParamTextHelper.h"
#include "core/params/WholeNumberRounding.h"

namespace qz
{
juce::String formatNumberWithDecimals (double value, int decimals)
{
    juce::String text (value, decimals);

    // Non-finite values come back without a decimal part; the display still wants one.
    if (! text.containsChar ('.'))
        text << '.';

    // Example: 2.5 with 3 decimals: the text "2.5" has 1 digit after the point, so "00" is added
    // to give "2.500".
    for (auto after = text.length() - text.indexOfChar ('.') - 1; after < decimals; ++after)
        text << '0';

    return text;
}

juce::String formatWholeNumber (float value)
{
    // Non-finite values are printed as they are, because converting them to an integer is
    // undefined.
    if (! std::isfinite (value))
        return juce::String (value);

    return juce::String ((juce::int64) roundHalfToEven (value));
}

juce::String ValueListTexts::operator() (float value, int) const
{
    // Example: minimum 1, interval 2, value 5 gives (5 − 1) / 2 = 2, so texts[2]. A NaN index
    // fails both checks and gives empty text.
    const auto index = roundHalfToEven ((value - (float) minimum) / (float) interval);
    return index >= 0.0 && index < texts.size() ? texts[(int) index] : juce::String();
}

float ValueListTexts::operator() (const juce::String& text) const
{
    const auto index = texts.indexOf (text);
    // Example: minimum 1, interval 2, match at index 2 gives 5.
    return index < 0 ? (float) minimum : (float) minimum + (float) (index * interval);
}

ParamTextHelper::ParamTextHelper (juce::NormalisableRange<float> r, int d, std::map<int, juce::String> named)
    : range (std::move (r)), decimals (d), namedValues (std::move (named))
{
}

juce::String ParamTextHelper::operator() (float value, int) const
{
    // Only finite values are rounded to an int key, since converting a NaN or infinity to int is
    // undefined.
    if (std::isfinite (value) && ! namedValues.empty())
    {
        auto found = namedValues.find ((int) roundHalfToEven (value));

        // A value named with empty text falls back to the number.
        if (found != namedValues.end() && found->second.isNotEmpty())
            return found->second;
    }

    if (decimals != 0)
        return formatNumberWithDecimals (value, decimals);

    return formatWholeNumber (value);
}

float ParamTextHelper::operator() (const juce::String& text) const
{
    return text.getFloatValue();
}
}
