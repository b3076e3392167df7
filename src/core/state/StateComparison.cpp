/*
 * Compares two element trees recursively. Tags and child counts must match, and attributes are
 * paired by name through an index of the second element. Values that both look numeric may differ
 * by a small relative amount.
 */
#include "core/state/StateComparison.h"
#include "core/state/XmlAttributes.h"

#include <cmath>

namespace corvel::statecompare
{
namespace
{
    constexpr double relativeTolerance = 1.0e-5;

    bool isNumber (const juce::String& text)
    {
        // A text counts as a number when it holds only digits, signs, dots and exponent letters,
        // and at least one digit, so "." or "e" stays text.
        return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE") && text.containsAnyOf ("0123456789");
    }

    bool sameText (const juce::String& a, const juce::String& b)
    {
        if (a == b)
            return true;

        if (! isNumber (a) || ! isNumber (b))
            return false;

        const auto x = a.getDoubleValue(), y = b.getDoubleValue();
        // The tolerance scales with the larger magnitude but never drops below 1e-5. For example,
        // 1000 and 1000.005 differ by 0.005, within 0.01, and 0 and 0.000005 fall within 0.00001.
        return std::abs (x - y) <= relativeTolerance * juce::jmax (1.0, std::abs (x), std::abs (y));
    }

    bool sameAttributes (const juce::XmlElement& a, const juce::XmlElement& b, const juce::StringArray& ignored)
    {
        const AttributeIndex others (b);
        auto same = true;
        auto compared = 0;

        // The lambda runs over every attribute even after a mismatch, so compared always counts
        // all of a's non-ignored attributes.
        forEachAttribute (a, [&] (const juce::String& name, const juce::String& value)
        {
            if (ignored.contains (name))
                return;

            const auto* other = others.find (name);
            same = same && other != nullptr && sameText (value, *other);
            ++compared;
        });

        // Every non-ignored name of a was found in b, so equal counts mean b holds no extra
        // attribute.
        auto othersCounted = 0;
        forEachAttribute (b, [&] (const juce::String& name, const juce::String&) { othersCounted += ignored.contains (name) ? 0 : 1; });
        return same && compared == othersCounted;
    }
}

bool sameState (const juce::XmlElement& a, const juce::XmlElement& b, const juce::StringArray& ignoredAttributes)
{
    if (a.isTextElement() || b.isTextElement())
        return a.isTextElement() && b.isTextElement() && a.getText() == b.getText();

    // Equal child counts keep childB non-null for as long as childA runs in the loop below.
    if (a.getTagName() != b.getTagName() || a.getNumChildElements() != b.getNumChildElements()
        || ! sameAttributes (a, b, ignoredAttributes))
        return false;

    for (auto* childA = a.getFirstChildElement(), * childB = b.getFirstChildElement(); childA != nullptr;
         childA = childA->getNextElement(), childB = childB->getNextElement())
        if (! sameState (*childA, *childB, ignoredAttributes))
            return false;

    return true;
}
}
