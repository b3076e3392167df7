// References in XML from outside: JUCE's parser reads past its buffer on a numeric reference
// without ";" and copies an attribute's value once per reference, so the guarded parser
// refuses broken references and more references than a second of parsing.

#include "core/presets/PresetFile.h"
#include "core/state/XmlReferences.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
double millisecondsToParse (const juce::String& text, bool& parsed)
{
    const auto start = shardex::test::threadCpuMilliseconds();
    parsed = corvel::presetfile::parseText (text) != nullptr;
    return shardex::test::threadCpuMilliseconds() - start;
}
}

TEST (XmlReferences, OnlyCompleteReferencesOfCharactersAreAccepted)
{
    struct Case { const char* text; bool accepted; };
    const Case cases[] = {
        { "<Shardex a=\"x &amp; &lt;&gt;&quot;&apos; &AMP;\">&amp;</Shardex>", true },
        { "<Shardex a=\"line&#10;line&#13;&#9;\" b=\"&#x1F600;&#X41;&#1114111;\"/>", true },
        { "<Shardex>no references at all</Shardex>", true },
        // Unterminated at the very end: JUCE steps past the text's end.
        { "<Shardex>&#x", false }, { "<Shardex>&#X", false }, { "<Shardex>&#x1", false }, { "<Shardex>&#x10FFF", false },
        { "<Shardex a=\"&#x", false }, { "<Shardex a=\"&#x10FFF", false }, { "<Shardex>&#1", false }, { "<Shardex>&", false },
        // Without ";" JUCE swallows the next character (here the closing quote).
        { "<Shardex a=\"&#x41\" b=\"c\"/>", false }, { "<Shardex a=\"&#65\"/>", false },
        // No digits, too many, or no character at all.
        { "<Shardex a=\"&#;\"/>", false }, { "<Shardex a=\"&#x;\"/>", false }, { "<Shardex a=\"&#0;\"/>", false },
        { "<Shardex a=\"&#xD800;\"/>", false }, { "<Shardex a=\"&#x110000;\"/>", false }, { "<Shardex a=\"&#12345678;\"/>", false },
        { "<Shardex a=\"&#x0000041;\"/>", false },
        // Named references other than XML's own, and a bare "&", which JUCE reads up to the next ";".
        { "<Shardex a=\"&nbsp;\"/>", false }, { "<Shardex a=\"R&B\" b=\"x;\"/>", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (corvel::hasSafeReferences (c.text), c.accepted) << c.text;

        if (! c.accepted)
        {
            EXPECT_EQ (corvel::presetfile::parseText (c.text), nullptr) << c.text;
        }
    }

    // What we write ourselves passes: JUCE escapes line ends and markup in attributes.
    juce::XmlElement root ("Shardex");
    root.setAttribute ("description", "Line one\nline \"two\" <with> & more\r\n\ttabbed");
    root.setAttribute ("recentFiles", "/a/b.qzpreset\n/c/d & e.qzpreset");
    const auto written = root.toString();
    ASSERT_TRUE (corvel::hasSafeReferences (written)) << written;
    auto parsed = corvel::presetfile::parseText (written);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getStringAttribute ("description"), root.getStringAttribute ("description"));
}

TEST (XmlReferences, AValueFullOfReferencesIsRefusedAtOnceAndNoAcceptedTextParsesLong)
{
    // A 1.46 MB preset whose description is line ends took minutes to parse.
    const auto slow = "<Shardex><PARAMS description=\"" + juce::String::repeatedString ("x&#10;", 250000) + "\"/></Shardex>";
    bool parsed = true;
    EXPECT_LT (millisecondsToParse (slow, parsed), 1000.0);
    EXPECT_FALSE (parsed);

    // The worst that passes: a value as long as a preset may be, references at its end, where
    // each one costs a copy of everything before it.
    const int length = 8 * 1024 * 1024 - 2048;
    const auto referencesAllowed = (int) (corvel::maxReferenceWork / length);
    const auto worst = "<Shardex a=\"" + juce::String::repeatedString ("a", length)
                       + juce::String::repeatedString ("&amp;", referencesAllowed - 1) + "\"/>";
    ASSERT_TRUE (corvel::hasSafeReferences (worst));
    EXPECT_LT (millisecondsToParse (worst, parsed), 1000.0);
    EXPECT_TRUE (parsed);

    const auto oneMore = worst.replace ("\"/>", "&amp;&amp;&amp;\"/>");
    EXPECT_FALSE (corvel::hasSafeReferences (oneMore));
}
