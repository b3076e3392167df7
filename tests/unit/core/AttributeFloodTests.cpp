// A damaged preset or state may give one element any number of attributes: each piece reads
// its element in one pass, keeps no more entries than it can have, and ignores the rest; a
// document naming more different attributes than the parser pools quickly is refused whole.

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
