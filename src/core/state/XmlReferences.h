#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace corvel
{
/**
    True when every "&" of the XML text starts a reference JUCE's parser reads correctly and
    the references cannot make parsing slow.

    JUCE's parser steps one character past a numeric reference that does not end in ";" (so
    "&#x" at the end of a text reads past its buffer), and it grows an attribute's value
    by one reallocation per reference, which makes a long value full of references take
    minutes. So every "&" must start "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" (any
    capitals, as JUCE reads them) or a numeric reference of a character ("&#10;", "&#x1F600;"),
    and the number of references times the text's length must stay below maxReferenceWork,
    which bounds the parser's copying to well under a second however the references lie (a
    text of 100 kB may hold 2,684 references, one of 8 MB 32). Text we write holds a handful.

    A linear scan of the whole text, attribute values, content, comments and all.
*/
bool hasSafeReferences (const juce::String& xmlText);

/** Reads a numeric reference of a character from just after its "&#" ("10;", "x1F600;"),
    never past end, and moves t past its ";": the character, or nothing when it is no such
    reference (no digits, more than JUCE reads, no ";", or a code that is no character), t then
    left where the reading stopped. */
std::optional<juce::juce_wchar> readNumericReference (const char*& t, const char* end);

/** Bytes JUCE's parser may copy because of references: references x text length. */
constexpr juce::int64 maxReferenceWork = (juce::int64) 1 << 28;
}
