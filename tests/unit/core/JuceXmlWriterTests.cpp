// JUCE's XML writer as the build patches it: on one line (TextFormat().singleLine(), which
// juce::PropertiesFile and juce::PropertySet use for every XML value) an element after a text
// node wrote the format's null line ending for its children, or for attributes past the wrap
// length: strlen (nullptr).

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

TEST (JuceXmlWriter, OneLineWritesMixedContentAsItWasRead)
{
    const auto longAttributes = " a=\"" + juce::String::repeatedString ("x", 40) + "\" b=\"" + juce::String::repeatedString ("y", 40) + "\"";

    const juce::String texts[] = {
        "<X>text<Y><Z/></Y></X>",
        "<X>text<Y" + longAttributes + "/></X>",
        "<a>1<b>2<c>3<d><e/></d>4</c></b>5<f><g/></f></a>",
        "<a><b>t<c><d/></c></b><e><f/></e></a>",
    };

    for (auto& text : texts)
    {
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr) << text;
        EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), text);

        // The indented form still reads back as the same tree (its line ends and spaces are
        // white space the parser drops).
        const auto indented = juce::parseXML (xml->toString());
        ASSERT_NE (indented, nullptr) << text;
        EXPECT_TRUE (indented->isEquivalentTo (xml.get(), false)) << indented->toString();
    }
}
