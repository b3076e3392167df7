#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

namespace corvel
{
/**
    True when every "&" of the XML text starts a reference JUCE's parser reads correctly and
    the references cannot make parsing slow.

    JUCE's parser steps one character past a numeric reference that does not end in ";" (so
    "&#x" at the end of a text reads past its buffer), and it builds an attribute's value by
    appending each reference, and each run of text between them, to what it read of the value
    so far, which it reads again at every append (and mostly copies to a larger block): a long
    value full of references takes minutes. Text between elements it gathers in a growing
    buffer, where references cost no more than other characters. So every "&" must start
    "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" (any capitals, as JUCE reads them) or a
    numeric reference of a character ("&#10;", "&#x1F600;"), and the work of the attribute
    values (referenceWorkOfValue, over the values JuceXmlWalk finds where the parser finds
    them) must stay within maxReferenceWork. Where the walk cannot tell where the parser puts
    values, twice the references times the text's length stands for that work (every append
    of a value reads at most the text's length, and a value holds at most twice as many
    appends after its first as it holds references).

    A linear scan of the whole text, attribute values, content, comments and all, and a walk of
    its markup when that bound alone does not settle it.
*/
bool hasSafeReferences (const juce::String& xmlText);

/** Reads a named reference from just after its "&" ("amp;", "LT;": any capitals, as JUCE
    reads them), never at or past end, and moves t past its ";": the character it stands for,
    or nothing (t unmoved) when none of XML's own five starts there. */
std::optional<char> readNamedReference (const char*& t, const char* end);

/** Reads a numeric reference of a character from just after its "&#" ("10;", "x1F600;"),
    never past end, and moves t past its ";": the character, or nothing when it is no such
    reference (no digits, more than JUCE reads, no ";", or a code that is no character), t then
    left where the reading stopped. */
std::optional<juce::juce_wchar> readNumericReference (const char*& t, const char* end);

/** The bytes JUCE's parser reads again to build one attribute value written so (as between
    its quotes, references unread): at each append after the first (a reference, or a run of
    text after one) the bytes the value holds by then. Zero for a value without references.
    Counted only up to the first sum past maxReferenceWork, which it then gives: the rest of a
    value that is refused whatever follows is not read. */
juce::int64 referenceWorkOfValue (std::string_view writtenValue);

/** XML as JUCE writes it, where every character beyond ASCII is a numeric reference ("я" as
    "&#1103;"), with each of those written as its UTF-8 instead, which JUCE's parser reads
    alike: a long text in another script then costs the parser no copying (see
    referenceWorkOfValue) and takes half the bytes or less. References of ASCII characters
    (line ends in values, markup) stay. A reference of a code that is no character (JUCE
    writes a lone surrogate of a string so, and no parser of ours reads it) becomes U+FFFD,
    the replacement character, so that what is written reads back. Only for text in which
    every "&" starts a reference, as JUCE writes it. */
juce::MemoryBlock withCharactersAsUtf8 (const void* writtenXml, size_t numBytes);

/** The most reference work (see referenceWorkOfValue) a text may give JUCE's parser: a few
    tenths of a second of its copying. Every text whose references times its length stay
    within half of it, as older versions asked of every preset and state, passes. */
constexpr juce::int64 maxReferenceWork = (juce::int64) 1 << 29;
}
