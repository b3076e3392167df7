/*
 * Builds a shape by replacing each run of digits with a numbered placeholder, looks that shape up
 * in JUCE's current translation mappings, and puts the original numbers back where the translation
 * places their placeholders.
 */
#include "core/NumberedTextTranslation.h"
#include "core/ThreadRules.h"

namespace corvel
{
namespace
{
// Collects digit runs in order of appearance, matching shapeOf's numbering: "SEQ 2 - Step Gain 13
// L" gives "2" and "13".
juce::StringArray numbersIn (const juce::String& text)
{
    juce::StringArray numbers;
    juce::String run;

    for (auto c : text)
    {
        if (juce::CharacterFunctions::isDigit (c))
        {
            run += c;
            continue;
        }

        if (run.isNotEmpty())
            numbers.add (run);

        run.clear();
    }

    if (run.isNotEmpty())
        numbers.add (run);

    return numbers;
}

juce::String placeholder (int index)
{
    return "%" + juce::String (index + 1) + "%";
}
}

juce::String NumberedTextTranslation::shapeOf (const juce::String& text)
{
    juce::String shape;
    int count = 0;
    bool inRun = false;

    for (auto c : text)
    {
        const bool digit = juce::CharacterFunctions::isDigit (c);

        // Only a run's first digit adds a placeholder and the rest are dropped, so "13" becomes
        // one "%2%", not two.
        if (digit && ! inRun)
            shape += placeholder (count++);
        else if (! digit)
            shape += c;

        inRun = digit;
    }

    return shape;
}

juce::String NumberedTextTranslation::translate (const juce::String& text)
{
    jassert (threadrules::isMessageThread());

    const auto shape = shapeOf (text);
    auto translated = juce::translate (shape);

    // An unchanged shape means no entry, so the original text comes back rather than its
    // placeholders.
    if (translated == shape)
        return text;

    const auto numbers = numbersIn (text);

    // Replaced by number, not position, so a translation may reorder or repeat the placeholders.
    for (int i = 0; i < numbers.size(); ++i)
        translated = translated.replace (placeholder (i), numbers[i]);

    return translated;
}
}
