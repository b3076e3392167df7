// A damaged preset or state may give one element any number of attributes: each piece reads
// its element in one pass, keeps no more entries than it can have, and ignores the rest; a
// document naming more different attributes than the parser pools quickly is refused whole.

#include "core/state/XmlNamesRead.h"

#include <gtest/gtest.h>

TEST (AttributeFloods, UnreadNamesAndTagsReachTheParserAsOnePlaceholderWhereverItWouldMeetThem)
{
    corvel::XmlNamesRead names;
    names.add ({ "a", "b" });
    names.addIndexed ("item");
    names.addTag ("R");
    names.addTag ("C");

    struct Case { const char* what; const char* text; const char* parsed; };
    const Case cases[] = {
        { "elements", R"(<R a="1" x="2"><C y='3' b = "4"/></R>)", R"(<R a="1" _="2"><C _='3' b = "4"/></R>)" },
        // Indices below the element's count of attributes are read, as the list pieces read them.
        { "indices", R"(<R><C item0="a" item2="b" item4="c" x="d"/><C item1="e"/></R>)",
          R"(<R><C item0="a" item2="b" _="c" _="d"/><C _="e"/></R>)" },
        { "one name over and over", R"(<R x="1" x="2" a="3" x="4"/>)", R"(<R _="1" _="2" a="3" _="4"/>)" },
        // Tags letter case aside; the parser reads no closing tag's name.
        { "tags", R"(<R><X a="1" y="2">t<Y/></X><c b="3"/></R>)", R"(<R><_ a="1" _="2">t<_/></X><c b="3"/></R>)" },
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

    corvel::XmlNamesRead every;
    every.addEvery();
    EXPECT_EQ (every.withUnreadNamesReplaced (cases[0].text), cases[0].text);
}
