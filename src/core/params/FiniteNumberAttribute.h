#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <optional>

namespace corvel
{
/** An attribute read as a number in double precision (leading number, trailing text such as a
    unit ignored). Empty when the attribute is missing or is no finite number ("nan", "inf"):
    such a value from a file must never reach a parameter, where it would never let the
    smoother settle. */
inline std::optional<double> readFiniteDoubleAttribute (const juce::XmlElement& element, const juce::String& name)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    const auto value = element.getStringAttribute (name).getDoubleValue();

    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}

/** The same in single precision: also empty when the number lies beyond a float's range. */
inline std::optional<float> readFiniteNumberAttribute (const juce::XmlElement& element, const juce::String& name)
{
    const auto value = readFiniteDoubleAttribute (element, name);

    if (! value.has_value() || ! std::isfinite ((float) *value))
        return std::nullopt;

    return (float) *value;
}
}
