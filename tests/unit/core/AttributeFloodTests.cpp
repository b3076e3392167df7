// A damaged preset or state may give one element any number of attributes: each piece reads
// its element in one pass, keeps no more entries than it can have, and ignores the rest; a
// document naming more different attributes than the parser pools quickly is refused whole.

#include "unit/support/TestSupport.h"

#include "core/state/XmlNamesRead.h"

#include <gtest/gtest.h>

TEST (AttributeFloods, UnreadNamesAndTagsReachTheParserAsOnePlaceholderWhereverItWouldMeetThem)
{
    corvel::XmlNamesRead names;
    names.add ({ "a", "b" });
    names.addIndexed ("item", 3);
    names.addIndexed ("item", 2);
    names.addTag ("R");
    names.addTag ("C");
    names.addTag ("connection");

    struct Case { const char* what; const char* text; const char* parsed; };
    const Case cases[] = {
        { "elements", R"(<R a="1" x="2"><C y='3' b = "4"/></R>)", R"(<R a="1" _="2"><C _='3' b = "4"/></R>)" },
        // Indices below the largest count read and below the element's count of attributes,
        // as the list pieces read them.
        { "indices", R"(<R><C item0="a" item2="b" item4="c" x="d" y="e"/><C item1="f"/></R>)",
          R"(<R><C item0="a" item2="b" _="c" _="d" _="e"/><C _="f"/></R>)" },
        // Only as the pieces write them: each index has one spelling.
        { "indices spelled otherwise", R"(<R item0="a" item00="b" item01="c" item1="d" item1x="e" item="f" Item0="g"/>)",
          R"(<R item0="a" _="b" _="c" item1="d" _="e" _="f" _="g"/>)" },
        { "one name over and over", R"(<R x="1" x="2" a="3" x="4"/>)", R"(<R _="1" _="2" a="3" _="4"/>)" },
        // The parser reads no closing tag's name.
        { "tags", R"(<R><X a="1" y="2">t<Y/></X><c b="3"/></R>)", R"(<R><_ a="1" _="2">t<_/></X><C b="3"/></R>)" },
        // A tag read letter case aside: as registered, else in capitals, whatever the spelling.
        { "spellings of read tags", R"(<r><connection/><Connection/><cONNECTION></Connection><CONNECTION/><c/></r>)",
          R"(<R><connection/><CONNECTION/><CONNECTION></Connection><CONNECTION/><C/></r>)" },
        // Values, text, comments and CDATA hold no names the parser meets.
        { "markup in values and text", R"(<R a="x=&quot;1&quot; y='2'">x="3" <!-- y="4" --><![CDATA[ z="5" ]]><C a="&lt;y=">t</C></R>)",
          R"(<R a="x=&quot;1&quot; y='2'">x="3" <!-- y="4" --><![CDATA[ z="5" ]]><C a="&lt;y=">t</C></R>)" },
        { "a declaration and a comment first", R"(<?xml version="1.0"?><!-- x="1" --><R x="2"/>)", R"(<?xml version="1.0"?><!-- x="1" --><R _="2"/>)" },
        // The parser makes the attribute, name and all, before it finds the text's end.
        { "a text that ends in a value", R"(<R a="1"><C x="ab)", R"(<R a="1"><C _="ab)" },
        // Markup the parser reads otherwise is refused before it parses: left as it is.
        { "markup the walk cannot follow", R"(<R x="1"><C y '2'/></R>)", R"(<R x="1"><C y '2'/></R>)" },
    };

    for (auto& c : cases)
        EXPECT_EQ (names.withUnreadNamesReplaced (c.text), c.parsed) << c.what;

    // A reader of whatever keys the root's first child of a tag holds: there its first
    // different keys, letter case aside, in their first spelling; elsewhere the other rules.
    corvel::XmlNamesRead keys;
    keys.addTag ("S");
    keys.add ({ "a" });
    keys.addIndexed ("item", 2);
    keys.addKeysOf ("KEYS", 3);
    EXPECT_EQ (keys.withUnreadNamesReplaced (R"(<S a="1" k="2"><Keys k="1" K="2" a="3" b="4" base64:x="5" c="6" d="7" _="8" item0="9">)"
                                             R"(<KEYS k="1"/></Keys><KEYS k="1"/></S>)"),
               R"(<S a="1" _="2"><KEYS k="1" k="2" a="3" b="4" _="5" _="6" _="7" _="8" item0="9">)"
               R"(<KEYS _="1"/></Keys><KEYS _="1"/></S>)");

    corvel::XmlNamesRead every;
    every.addEvery();
    EXPECT_EQ (every.withUnreadNamesReplaced (cases[0].text), cases[0].text);
}

// A tree written out again (a converted preset) keeps only what some reader reads: an element
// may name an attribute once, so the unread ones go whole rather than as the placeholder.
TEST (AttributeFloods, WhatNoReaderReadsLeavesATreeThatIsWrittenOutAgain)
{
    corvel::XmlNamesRead names;
    names.add ({ "a" });
    names.addIndexed ("item", 2);
    names.addTag ("R");
    names.addTag ("C");

    struct Case { const char* what; const char* text; const char* removed; const char* written; };
    const Case cases[] = {
        { "attributes", R"(<R a="1" x="2" y='3'><C x = "4" a="5"/></R>)", R"(<R a="1"  ><C  a="5"/></R>)",
          R"(<R a="1"><C a="5"/></R>)" },
        // Indices judged as the list pieces read them, on the element as written.
        { "indices", R"(<R><C item0="a" item2="b" x="c" item1="d"/></R>)", R"(<R><C item0="a"   item1="d"/></R>)",
          R"(<R><C item0="a" item1="d"/></R>)" },
        { "the placeholder itself, and references", R"(<R _="1" x="&amp;&#65;" a="&lt;"/>)", R"(<R   a="&lt;"/>)",
          R"(<R a="&lt;"/>)" },
        // No reader looks inside an element it does not read, whatever it holds.
        { "elements", R"(<R><X a="1"><C a="2"/>t</X><C a="3">u<Y/></C>v<Z/></R>)",
          R"(<R><_ a="1"><C a="2"/>t</X><C a="3">u<_/></C>v<_/></R>)", R"(<R><C a="3">u</C>v</R>)" },
        { "a text that ends in a value", R"(<R a="1"><C x="ab)", R"(<R a="1"><C )", nullptr },
        { "markup the walk cannot follow", R"(<R x="1"><C y '2'/></R>)", R"(<R x="1"><C y '2'/></R>)", nullptr },
    };

    for (auto& c : cases)
    {
        const auto removed = names.withUnreadAttributesRemoved (c.text);
        EXPECT_EQ (removed, c.removed) << c.what;

        if (c.written == nullptr)
            continue;

        auto tree = juce::parseXML (removed);
        ASSERT_NE (tree, nullptr) << c.what;
        corvel::XmlNamesRead::removeUnreadElements (*tree);
        EXPECT_EQ (tree->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), c.written) << c.what;
    }

    // However many, each unread element costs a step, also among as many read ones: taken out
    // one by one from where they stand, these would take minutes.
    juce::MemoryOutputStream flood;
    flood << "<R>";

    for (int i = 0; i < 100000; ++i)
        flood << "<C a=\"1\" x=\"2\"/><X/>";

    flood << "</R>";
    const auto start = shardex::test::threadCpuMilliseconds();
    auto tree = juce::parseXML (names.withUnreadAttributesRemoved (flood.toString()));
    ASSERT_NE (tree, nullptr);
    corvel::XmlNamesRead::removeUnreadElements (*tree);
    // Generous for an unoptimised build.
    EXPECT_LT (shardex::test::threadCpuMilliseconds() - start, 4000.0);
    EXPECT_EQ (tree->getNumChildElements(), 100000);
    EXPECT_EQ (tree->getFirstChildElement()->getNumAttributes(), 1);
}
