// References in XML from outside: JUCE's parser reads past its buffer on a numeric reference
// without ";" and copies an attribute's value once per reference, so the guarded parser
// refuses broken references and more references than a second of parsing.

#include "core/presets/PresetFile.h"
#include "core/state/XmlReferences.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** The most processor time a parse of text from outside may take. */
constexpr double parseLimitMs = 1000.0;

/** A parse's processor time, tried again while over the limit, three tries at most: other work
    on the machine (its caches and memory shared) can stretch one parse of megabytes several
    times over, while the copying these texts are guarded against is slow on every try. */
double millisecondsToParse (const juce::String& text, bool& parsed)
{
    double least = 0.0;

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const auto start = shardex::test::threadCpuMilliseconds();
        parsed = corvel::presetfile::parseText (text) != nullptr;
        const auto taken = shardex::test::threadCpuMilliseconds() - start;
        least = attempt == 0 ? taken : juce::jmin (least, taken);

        if (least < parseLimitMs)
            break;
    }

    return least;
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
    EXPECT_LT (millisecondsToParse (slow, parsed), parseLimitMs);
    EXPECT_FALSE (parsed);

    // The worst that passes: a value as long as a preset may be, references at its end, where
    // each one costs a copy of everything before it.
    const int length = 8 * 1024 * 1024 - 2048;
    const auto referencesAllowed = (int) (corvel::maxReferenceWork / length);
    const auto worst = "<Shardex a=\"" + juce::String::repeatedString ("a", length)
                       + juce::String::repeatedString ("&amp;", referencesAllowed - 1) + "\"/>";
    ASSERT_TRUE (corvel::hasSafeReferences (worst));
    EXPECT_LT (millisecondsToParse (worst, parsed), parseLimitMs);
    EXPECT_TRUE (parsed);

    const auto oneMore = worst.replace ("\"/>", "&amp;&amp;&amp;\"/>");
    EXPECT_FALSE (corvel::hasSafeReferences (oneMore));
}

TEST (XmlReferences, OnlyTheParsersOwnCopyingCountsSoLongTextsInAnyScriptParse)
{
    // JUCE writes every character beyond ASCII as a reference ("я" as "&#1103;"). A preset's
    // other elements, with the plain attributes of a few hundred parameters.
    juce::String parameters;

    for (int i = 0; i < 400; ++i)
        parameters << " parameter" << i << "=\"0.0\"";

    auto preset = [&] (const juce::String& description, const juce::String& content = {})
    {
        juce::XmlElement root ("Shardex");
        root.setAttribute ("description", description);
        root.createNewChildElement ("PARAMS");

        if (content.isNotEmpty())
            root.getChildElement (0)->addTextElement (content);

        return root.toString().replace ("<PARAMS", "<PARAMS" + parameters);
    };

    auto repeated = [] (const char* utf8, int times) { return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times); };

    juce::String manyValues ("<Shardex>");

    for (int i = 0; i < 6000; ++i)
        manyValues << "<a" << i % 7 << " v=\"&#1103;\"/>";

    manyValues << "</Shardex>";

    struct Case { const char* what; juce::String text; bool accepted; juce::String description = {}; };
    const Case cases[] = {
        { "Cyrillic", preset (repeated ("\xd1\x8f", 6000)), true, repeated ("\xd1\x8f", 6000) },
        { "Greek and Latin", preset (repeated ("\xce\xb1\xce\xb2 ab ", 3000)), true, repeated ("\xce\xb1\xce\xb2 ab ", 3000) },
        { "Chinese", preset (repeated ("\xe4\xb8\xad", 6000)), true, repeated ("\xe4\xb8\xad", 6000) },
        { "emoji", preset (repeated ("\xf0\x9f\x98\x80", 6000)), true, repeated ("\xf0\x9f\x98\x80", 6000) },
        { "lines", preset (repeated ("line\n", 5000)), true, repeated ("line\n", 5000) },
        // Between elements the parser gathers references as it gathers any character.
        { "text between elements", preset ("x", repeated ("\xd1\x8f<&>", 20000)), true, "x" },
        { "one reference in each of many values", manyValues, true },
        // Each reference of one long value makes the parser read the whole value again.
        { "a value of 60,000 references", preset (repeated ("\xd1\x8f", 60000)), false },
        { "a value of 30,000 lines", preset (repeated ("line\n", 30000)), false },
    };

    for (auto& c : cases)
    {
        bool parsed = false;
        EXPECT_EQ (corvel::hasSafeReferences (c.text), c.accepted) << c.what;
        EXPECT_LT (millisecondsToParse (c.text, parsed), parseLimitMs) << c.what;
        EXPECT_EQ (parsed, c.accepted) << c.what;

        if (c.description.isNotEmpty())
        {
            EXPECT_EQ (corvel::presetfile::parseText (c.text)->getStringAttribute ("description"), c.description) << c.what;
        }
    }
}

TEST (XmlReferences, EveryTextTheFormerBoundTookStillParses)
{
    // That bound took references times the text's length up to half of today's: the most
    // copying it let through was a long value with a reference and a character after it,
    // over and over, at its end.
    const int length = 4 * 1024 * 1024;
    const auto references = (int) (corvel::maxReferenceWork / 2 / (length + 12 * 4096));
    const auto text = "<Shardex a=\"" + juce::String::repeatedString ("a", length)
                      + juce::String::repeatedString ("&amp;b", references) + "\"/>";
    ASSERT_LE ((juce::int64) references * text.getNumBytesAsUTF8(), corvel::maxReferenceWork / 2);

    bool parsed = false;
    EXPECT_TRUE (corvel::hasSafeReferences (text));
    EXPECT_LT (millisecondsToParse (text, parsed), parseLimitMs);
    EXPECT_TRUE (parsed);
}
