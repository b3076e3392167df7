#include "core/presets/PresetFile.h"
#include "core/state/XmlNesting.h"
#include "unit/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace shardex::test;

namespace
{
juce::String nestedElements (int depth)
{
    return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}
}

TEST (XmlNesting, CountsElementsOnlyAndStopsAtTheLimit)
{
    struct Case { juce::String text; int limit; bool accepted; };
    const Case cases[] = {
        { "<Shardex><PARAMS dry=\"1\"/><MODULATIONS><matrix><connection/></matrix></MODULATIONS></Shardex>", 3, true },
        { "<Shardex><MODULATIONS><matrix><connection/></matrix></MODULATIONS></Shardex>", 3, true },
        { "<Shardex><MODULATIONS><matrix><connection></connection></matrix></MODULATIONS></Shardex>", 3, false },
        // Markup inside quotes, comments, CDATA and processing instructions is text.
        { "<a x=\"<b><c><d>\" y='/>'><b/></a>", 2, true },
        { "<?xml version=\"1.0\"?><!-- <b><c><d> --><a><![CDATA[<b><c><d>]]></a>", 1, true },
        { "<!DOCTYPE a><a><b/></a>", 2, true },
        { "<!DOCTYPE a [ <!ELEMENT a ANY> ]><a><b/></a>", 2, true },
        // Blanks of every kind, references, and what follows the root, which the parser never reads.
        { "\t<a\nb = 'x\"y'\r\nc=\"&amp;&#60;&#x3C;\"\t>&lt;<b/>text 'quoted' \"too\"</a\n><c><d><e>", 1, true },
        // Markup the parser reads otherwise than the scan would: unproven whatever the limit.
        { "<a><b '></b></a>", 64, false },
        { "<a><b></b '></a>", 64, false },
        { "<a><b <!-- c -->/></a>", 64, false },
        { "<a><b c=d/></a>", 64, false },
        { "<a><b/ ></a>", 64, false },
        { "<a>< b/></a>", 64, false },
        { "<a><!x></a>", 64, false },
        { "<a><?x?></a>", 64, false },
        { "<a>&unknown;</a>", 64, false },
        { "<a b=\"&#x41\"/>", 64, false },
        { "<a><b\v/></a>", 64, false },
        { juce::String (juce::CharPointer_UTF8 ("<a><b\xc3\xa9/></a>")), 64, false },
        { juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x83<a/>")), 64, false },
        // Text that ends early: the parser stops where the scan does.
        { "<a><b c=\"never closed", 1, true },
        { "<a><!-- never closed <b><c>", 1, true },
        { nestedElements (64), 64, true },
        { nestedElements (65), 64, false },
        { "<a><b>text</b><b>more</b></a>", 2, true },
        { "not xml at all", 1, true },
        { "<a attr=\"never closed", 1, true },
        { "<?xml version=\"1.0\"?>", 1, true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (corvel::isNestedNoDeeperThan (c.text, c.limit), c.accepted) << c.text;
}

// A preset file nested deep enough to overflow the parser's stack is refused, not parsed.
TEST (XmlNesting, DeeplyNestedPresetFilesAreRefused)
{
    shardex::test::ScopedTestFolders folders;
    const auto deep = folders.root.getChildFile ("deep.qzpreset");
    const auto fine = folders.root.getChildFile ("fine.qzpreset");
    ASSERT_TRUE (deep.replaceWithText ("<Shardex>" + nestedElements (200000) + "</Shardex>"));
    ASSERT_TRUE (fine.replaceWithText ("<Shardex>" + nestedElements (20) + "<PARAMS dry=\"-3\"/></Shardex>"));

    EXPECT_EQ (corvel::presetfile::parse (deep), nullptr);
    EXPECT_NE (corvel::presetfile::parse (fine), nullptr);
}
