#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>

namespace qz
{
/** The value with exactly that many digits after the decimal point, always with a "."
    (also for texts such as "inf" that the number formatting leaves without one). */
juce::String formatNumberWithDecimals (double value, int decimals);

/** A whole number as plain decimal text ("-3", "42"): the rounded value, halves to even. */
juce::String formatWholeNumber (float value);

/** Value texts of a whole-number parameter that names its values ("LP", "BP", "HP"). */
struct ValueListTexts
{
    juce::StringArray texts;
    int minimum = 0, interval = 1;

    /** The text at the rounded index; empty past either end of the list. */
    juce::String operator() (float value, int maximumLength) const;
    /** The value of the first equal text (exact case); the minimum when none matches. */
    float operator() (const juce::String& text) const;
};

/** Value texts of a plain whole-number parameter: "-3", "42"; parsing stops at the first
    character after the digits, so a typed unit is ignored. */
struct WholeNumberTexts
{
    juce::String operator() (float value, int /*maximumLength*/) const { return formatWholeNumber (value); }
    float operator() (const juce::String& text) const { return (float) text.getIntValue(); }
};

/**
    Value texts of a continuous parameter. Copyable and stateless after construction, so the
    host and the controls may call it from any thread.
*/
class ParamTextHelper
{
public:
    ParamTextHelper (juce::NormalisableRange<float> range, int decimals, std::map<int, juce::String> namedValues = {});

    /** Real value to text: a named value when the rounded value has one, else the number. */
    juce::String operator() (float value, int maximumLength) const;

    /** Text to real value: the leading number, anything after it (a unit) ignored; 0 without one. */
    float operator() (const juce::String& text) const;

private:
    juce::NormalisableRange<float> range;
    int decimals;
    std::map<int, juce::String> namedValues;
};
}
