#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <optional>

namespace corvel
{
/** An attribute's value (null when it is missing) read as a number in double precision
    (leading number, trailing text such as a unit ignored). Empty when the attribute is missing
    or is no finite number ("nan", "inf"): such a value from a file must never reach a
    parameter, where it would never let the smoother settle. */
inline std::optional<double> readFiniteDouble (const juce::String* text)
{
    if (text == nullptr)
        return std::nullopt;

    const auto value = text->getDoubleValue();

    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}

inline std::optional<double> readFiniteDoubleAttribute (const juce::XmlElement& element, const juce::String& name)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    const auto text = element.getStringAttribute (name);
    return readFiniteDouble (&text);
}

/** The same in single precision: also empty when the number lies beyond a float's range. */
inline std::optional<float> readFiniteNumber (const juce::String* text)
{
    const auto value = readFiniteDouble (text);

    if (! value.has_value() || ! std::isfinite ((float) *value))
        return std::nullopt;

    return (float) *value;
}

inline std::optional<float> readFiniteNumberAttribute (const juce::XmlElement& element, const juce::String& name)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    const auto text = element.getStringAttribute (name);
    return readFiniteNumber (&text);
}
}
