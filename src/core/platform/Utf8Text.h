#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    Text from outside (files, a host's state, the clipboard, names the system returns) becomes
    a juce::String only through here.

    JUCE sizes a string's buffer by the characters it decodes but copies the bytes as they are,
    and its own validity test lets over-long forms through: "E0 81 A1" decodes to one character
    that needs one byte, yet three are copied. So every byte sequence is checked strictly
    first: shortest forms only, no surrogates, nothing above U+10FFFF, no sequence cut off.
*/
namespace corvel::utf8
{
/** True when the bytes are strictly valid UTF-8 and hold no NUL. */
bool isValid (const char* bytes, size_t numBytes) noexcept;

/** True when the string's own bytes are strictly valid UTF-8 (a string JUCE made from bytes
    it did not check, such as the clipboard's text or a dropped path, may hold anything). */
bool isValid (const juce::String& text) noexcept;

/** A string of the bytes up to the first NUL (or numBytes), or nothing when they are not
    strictly valid UTF-8. */
std::optional<juce::String> toString (const void* bytes, size_t numBytes);

/** The text of a file: UTF-8 (a byte-order mark skipped) when strictly valid, UTF-16 when a
    byte-order mark says so, and otherwise each byte read as Windows-1252, as JUCE reads
    text that is not UTF-8. Ends at the first NUL. Never holds broken UTF-8. */
juce::String decodeFileText (const void* bytes, size_t numBytes);

/** The longest start of the text that takes at most maxBytes bytes in UTF-8 and ends between
    two characters as they are shown: never inside a character's bytes, never before a mark or
    modifier that joins the character before it (see unicode::joinsPreviousCharacter), never
    between the two halves of a flag; between code points only when its first character alone
    does not fit. The text itself when it fits. */
juce::String truncateToBytes (const juce::String& text, size_t maxBytes);

/** The bytes as printable ASCII for a log line: every byte outside 0x20-0x7E as "\xNN". */
juce::String describeBytes (const char* bytes, size_t numBytes);
}
