/*
 * Strings are built from outside bytes only after a strict UTF-8 check. sequenceLength judges one
 * well-formed sequence at a time, and isValid walks a whole buffer with it after an eight-byte
 * ASCII fast path. toString and decodeFileText build strings only from bytes that passed that
 * check. decodeFileText otherwise decodes UTF-16 (chosen by byte-order mark) or Windows-1252, both
 * built from code points, so its result never carries broken UTF-8. truncateToBytes and
 * describeBytes shape text and raw bytes for size limits and log lines.
 */
#include "core/platform/Utf8Text.h"
#include "core/platform/CombiningCharacters.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace corvel::utf8
{
namespace
{
    // A byte of the form 10xxxxxx, which may only follow a lead byte.
    bool isContinuation (unsigned char byte) noexcept { return (byte & 0xc0) == 0x80; }

    /** The length of the well-formed sequence at the bytes, or 0 when there is none. */
    size_t sequenceLength (const unsigned char* b, size_t left) noexcept
    {
        const auto first = b[0];

        // A zero byte counts as no sequence, so isValid refuses any buffer that holds a NUL.
        if (first != 0 && first < 0x80)
            return 1;

        // The second byte's range depends on the first: it rules out over-long forms (E0, F0),
        // surrogates (ED) and code points above U+10FFFF (F4).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (first >= 0xc2 && first <= 0xdf)      length = 2;
        else if (first == 0xe0)                  { length = 3; low = 0xa0; }
        else if (first == 0xed)                  { length = 3; high = 0x9f; }
        else if (first >= 0xe1 && first <= 0xef) length = 3;
        else if (first == 0xf0)                  { length = 4; low = 0x90; }
        else if (first == 0xf4)                  { length = 4; high = 0x8f; }
        else if (first >= 0xf1 && first <= 0xf3) length = 4;
        else                                     return 0;

        // left is checked before any byte past the first is read, so a sequence cut off at the
        // buffer's end gives 0. Example: ED A0 80 has a second byte above the 0x9F bound, so the
        // surrogate is refused.
        if (left < length || b[1] < low || b[1] > high)
            return 0;

        // Only the bytes after the second need the plain continuation range; the second byte's
        // narrower range was checked above.
        for (size_t i = 2; i < length; ++i)
            if (! isContinuation (b[i]))
                return 0;

        return length;
    }

    // Appends the terminating zero that CharPointer_UTF32 needs to find the end, which changes the
    // caller's vector.
    juce::String fromCodePoints (std::vector<juce::juce_wchar>& codePoints)
    {
        codePoints.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
    }

    juce::String decodeUtf16 (const unsigned char* b, size_t numBytes, bool bigEndian)
    {
        auto unitAt = [&] (size_t i)
        {
            return bigEndian ? (juce::uint32) ((b[i] << 8) | b[i + 1]) : (juce::uint32) ((b[i + 1] << 8) | b[i]);
        };

        std::vector<juce::juce_wchar> codePoints;
        codePoints.reserve (numBytes / 2);

        // An odd trailing byte is never read, and a zero unit ends the text, as a NUL does in the
        // other decodings.
        for (size_t i = 0; i + 1 < numBytes; i += 2)
        {
            auto unit = unitAt (i);

            if (unit == 0)
                break;

            // A pair of surrogates makes one character; a lone one is no character at all.
            if (unit >= 0xd800 && unit <= 0xdbff && i + 3 < numBytes)
            {
                // The bound above made sure this unit exists. Example: D83D DE00 gives 0x10000 +
                // (0x3D << 10) + 0x200 = 0x1F600, and both units are consumed.
                const auto next = unitAt (i + 2);

                if (next >= 0xdc00 && next <= 0xdfff)
                {
                    codePoints.push_back ((juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00)));
                    i += 2;
                    continue;
                }
            }

            // A high surrogate without its low half, or a low surrogate alone, becomes U+FFFD.
            if (unit >= 0xd800 && unit <= 0xdfff)
                unit = 0xfffd;

            codePoints.push_back ((juce::juce_wchar) unit);
        }

        return fromCodePoints (codePoints);
    }

    juce::String decodeWindows1252 (const unsigned char* b, size_t numBytes)
    {
        std::vector<juce::juce_wchar> codePoints;
        codePoints.reserve (numBytes);

        // Each byte maps to exactly one code point, so no sequence is left for JUCE to copy
        // wrongly.
        for (size_t i = 0; i < numBytes && b[i] != 0; ++i)
            codePoints.push_back (juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (b[i]));

        return fromCodePoints (codePoints);
    }
}

bool isValid (const char* bytes, size_t numBytes) noexcept
{
    // No buffer at all is valid only when no bytes were promised.
    if (bytes == nullptr)
        return numBytes == 0;

    const auto* b = reinterpret_cast<const unsigned char*> (bytes);
    size_t i = 0;

    // Eight bytes at a time while they are ASCII without a NUL, as names mostly are.
    for (constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080; i + 8 <= numBytes; i += 8)
    {
        std::uint64_t word;
        std::memcpy (&word, b + i, sizeof (word));

        // The word holds a byte with its high bit set (word & highs) or a zero byte ((word - ones)
        // & ~word & highs). Either stops the fast path at the start of that word, which the loop
        // below then checks byte by byte; memcpy avoids an unaligned load.
        if (((word | ((word - ones) & ~word)) & highs) != 0)
            break;
    }

    // Each step advances by a whole sequence, so i never lands inside one.
    while (i < numBytes)
    {
        const auto length = sequenceLength (b + i, numBytes - i);

        if (length == 0)
            return false;

        i += length;
    }

    return true;
}

bool isValid (const juce::String& text) noexcept
{
    // toRawUTF8 ends at the string's first NUL, so only the bytes before it are checked.
    const auto* raw = text.toRawUTF8();
    return isValid (raw, std::strlen (raw));
}

std::optional<juce::String> toString (const void* bytes, size_t numBytes)
{
    if (bytes == nullptr || numBytes == 0)
        return juce::String();

    const auto* text = static_cast<const char*> (bytes);
    // Bytes after the first NUL are ignored, not refused.
    const auto length = ::strnlen (text, numBytes);

    // juce::String::fromUTF8 takes an int length, hence the bound.
    if (length > (size_t) std::numeric_limits<int>::max() || ! isValid (text, length))
        return std::nullopt;

    return length == 0 ? juce::String() : juce::String::fromUTF8 (text, (int) length);
}

juce::String decodeFileText (const void* bytes, size_t numBytes)
{
    if (bytes == nullptr || numBytes == 0)
        return {};

    const auto* b = static_cast<const unsigned char*> (bytes);

    // FE FF marks big-endian and FF FE little-endian; the mark itself is not decoded.
    if (numBytes >= 2 && ((b[0] == 0xfe && b[1] == 0xff) || (b[0] == 0xff && b[1] == 0xfe)))
        return decodeUtf16 (b + 2, numBytes - 2, b[0] == 0xfe);

    if (numBytes >= 3 && b[0] == 0xef && b[1] == 0xbb && b[2] == 0xbf)
    {
        b += 3;
        numBytes -= 3;
    }

    // The Windows-1252 fallback also starts after any UTF-8 byte-order mark.
    if (auto text = toString (b, numBytes))
        return *text;

    return decodeWindows1252 (b, numBytes);
}

juce::String truncateToBytes (const juce::String& text, size_t maxBytes)
{
    if (text.getNumBytesAsUTF8() <= maxBytes)
        return text;

    const auto start = text.getCharPointer();
    auto end = start, lastBoundary = start;
    size_t bytes = 0;
    int regionalIndicatorsBefore = 0;

    // lastBoundary is the latest place a cut may fall, recorded before each character that may
    // begin what is shown. Bytes are tallied after that, so when a character that may begin
    // something overflows, the cut falls just before it.
    for (auto c = *end; c != 0; c = *end)
    {
        // A flag is two regional indicators: the second half of one is no place to stop.
        const auto isRegionalIndicator = c >= 0x1f1e6 && c <= 0x1f1ff;

        // In a run of indicators the count before each is 0, 1, 2, 3 and so on, so only the first,
        // third and later odd-placed ones may start a cut, never the second half of a flag.
        if (! unicode::joinsPreviousCharacter (c) && ! (isRegionalIndicator && regionalIndicatorsBefore % 2 == 1))
            lastBoundary = end;

        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (c);

        // With maxBytes 0, or a first character wider than maxBytes, the loop stops with end still
        // at start, and the result is empty.
        if (bytes > maxBytes)
            break;

        // Any other character resets the count, so flags pair up from the first indicator of each
        // run.
        regionalIndicatorsBefore = isRegionalIndicator ? regionalIndicatorsBefore + 1 : 0;
        ++end;
    }

    // One character piled with more marks than fit: cut between code points rather than
    // leave nothing.
    return juce::String (start, lastBoundary != start ? lastBoundary : end);
}

juce::String describeBytes (const char* bytes, size_t numBytes)
{
    juce::String described;

    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto byte = (unsigned char) bytes[i];

        // Example: a line feed becomes \x0a, while a backslash, being printable, stays as it is.
        if (byte >= 0x20 && byte < 0x7f)
            described << (char) byte;
        else
            described << "\\x" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2);
    }

    return described;
}
}
