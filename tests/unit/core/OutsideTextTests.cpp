// Text from outside (files, a host's state, the clipboard) becomes a string only once its bytes
// are known to be valid UTF-8: JUCE copies over-long forms as they are into a buffer sized for
// what they decode to.

#include "unit/support/TestSupport.h"
#include "unit/support/Utf8Bytes.h"

#include "core/platform/Utf8Text.h"

#include <gtest/gtest.h>

using namespace shardex::test;

TEST (Utf8Text, OnlyShortestFormsOfRealCharactersAreValid)
{
    // Each case keeps its bytes in a std::string so an embedded NUL survives, and its label is
    // streamed into any failing expectation.
    struct Case { const char* what; std::string bytes; bool valid; };
    const Case cases[] = {
        { "ASCII", "preset 1.qzpreset", true },
        { "two, three and four bytes", rawBytes ({ 0xc3, 0xa9, 0xe2, 0x82, 0xac, 0xf0, 0x9f, 0x8e, 0xb9 }), true },
        { "the last character", rawBytes ({ 0xf4, 0x8f, 0xbf, 0xbf }), true },
        { "over-long 'a' in three bytes", rawBytes ({ 0xe0, 0x81, 0xa1 }), false },
        { "over-long NUL in two", rawBytes ({ 0xc0, 0x80 }), false },
        { "over-long in four", rawBytes ({ 0xf0, 0x80, 0x80, 0xaf }), false },
        { "E0 80 80", rawBytes ({ 0xe0, 0x80, 0x80 }), false },
        { "a surrogate", rawBytes ({ 0xed, 0xa0, 0x80 }), false },
        { "above U+10FFFF", rawBytes ({ 0xf4, 0x90, 0x80, 0x80 }), false },
        { "F5 and beyond", rawBytes ({ 0xf5, 0x80, 0x80, 0x80 }), false },
        { "a lone continuation byte", rawBytes ({ 'a', 0x80 }), false },
        { "Windows-1252 euro", rawBytes ({ 0x80 }), false },
        { "cut off at the end", rawBytes ({ 'a', 0xe2, 0x82 }), false },
        { "a continuation missing inside", rawBytes ({ 0xe2, 'a', 0xac }), false },
        { "a NUL inside", std::string ("a\0b", 3), false },
    };

    // The length is passed explicitly rather than found from a terminator, which is what lets the
    // NUL case reach the check at all.
    for (auto& c : cases)
        EXPECT_EQ (corvel::utf8::isValid (c.bytes.data(), c.bytes.size()), c.valid) << c.what;

    // A string JUCE made from unchecked bytes (as its clipboard reader does) is judged by them.
    const auto overlong = overlongWavetablePath();
    // Only the first 30 bytes are given to fromUTF8. The String overload must reject what JUCE
    // stored unchecked, while text built the same way from valid bytes, on the next line, still
    // passes.
    EXPECT_FALSE (corvel::utf8::isValid (juce::String::fromUTF8 (overlong.data(), 30)));
    EXPECT_TRUE (corvel::utf8::isValid (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9")));
    // Invalid input gives an empty optional rather than a lossy string, so a caller can refuse the
    // text as a whole.
    EXPECT_FALSE (corvel::utf8::toString (overlong.data(), overlong.size()).has_value());
    // An embedded NUL cuts the result short rather than voiding it, so "ab" comes back, whereas
    // isValid rejects a NUL inside, as the table shows.
    EXPECT_EQ (corvel::utf8::toString ("ab\0cd", 5), juce::String ("ab"));
}

// The expectations show the rule: a byte-order mark selects UTF-8 or UTF-16, valid UTF-8 is kept
// as it is, and anything else, over-long forms included, is read one byte per character.
TEST (Utf8Text, AFileIsReadAsUtf8OrUtf16OrWindows1252AndNeverAsBrokenUtf8)
{
    struct Case { const char* what; std::string bytes; juce::String text; };
    const Case cases[] = {
        { "UTF-8", rawBytes ({ 'n', 0xc3, 0xa9 }), juce::String::fromUTF8 ("n\xc3\xa9") },
        { "UTF-8 after a byte-order mark", rawBytes ({ 0xef, 0xbb, 0xbf, 'a' }), "a" },
        { "UTF-16 little-endian with a pair", rawBytes ({ 0xff, 0xfe, 'a', 0, 0x3c, 0xd8, 0xb9, 0xdf }),
          juce::String::fromUTF8 ("a\xf0\x9f\x8e\xb9") },
        { "UTF-16 big-endian with a lone surrogate", rawBytes ({ 0xfe, 0xff, 0, 'a', 0xd8, 0x00, 0, 'b' }),
          juce::String::fromUTF8 ("a\xef\xbf\xbd" "b") },
        { "Windows-1252", rawBytes ({ 'a', 0x80, 0xe9 }), juce::String::fromUTF8 ("a\xe2\x82\xac\xc3\xa9") },
        { "over-long forms, read byte by byte", rawBytes ({ 0xe0, 0x81, 0xa1 }), juce::String::fromUTF8 ("\xc3\xa0\x07\xc2\xa1") },
        { "up to a NUL", std::string ("ab\0c", 4), "ab" },
    };

    for (auto& c : cases)
    {
        const auto text = corvel::utf8::decodeFileText (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, c.text) << c.what;
        // Each result must itself pass isValid, whichever of the decodings produced it.
        EXPECT_TRUE (corvel::utf8::isValid (text)) << c.what;
    }
}
