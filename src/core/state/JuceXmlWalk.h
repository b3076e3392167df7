#pragma once

#include <string_view>

namespace corvel
{
/**
    A walk of XML text that takes the same steps as juce::XmlDocument wherever it follows the
    markup, and gives up wherever JUCE's parser may read it otherwise, for the checks that must
    know what the parser will do before it runs: how deep it descends, which attribute values
    it builds and which names it pools.

    Before the root it skips blanks, comments, instructions (the XML declaration among them)
    and one DTD, as the parser does. It follows only the markup it can be sure of: tags of
    names, attributes name="value" (or 'value') and blanks, closing tags of a name alone, and
    references hasSafeReferences lets through. JUCE's parser takes a quote as a value only after
    "name=", skips to the first ">" in a closing tag, skips comments and instructions inside a
    tag, takes "< name" as a tag, and on an error inside a tag reads what follows as the
    parent's text and goes on descending: the walk answers unsure for all of these (and for "<!"
    other than a comment or CDATA, an instruction inside the root, a name with letters beyond
    ASCII) rather than guess where the parser stands. Nothing past the root's closing tag is
    read, as the parser reads nothing there. Text that ends early answers by what was read,
    since the parser stops there as well.

    On the UTF-8 bytes: every character of the markup is ASCII, which never occurs inside the
    encoding of another character.
*/
class JuceXmlWalk
{
public:
    /** What the walk met, told in the text's order. */
    struct Visitor
    {
        virtual ~Visitor() = default;

        /** A start tag's name; the root is at depth 1. */
        virtual void startTag (int /*depth*/, std::string_view /*name*/) {}

        /** An attribute of the start tag told last: its name, and its value as written
            between the quotes, references unread. A value the text ends in runs to the text's
            end, as the parser reads it (and pools the name all the same). */
        virtual void attribute (std::string_view /*name*/, std::string_view /*value*/) {}
    };

    enum class Verdict
    {
        /** The whole of what the parser reads was walked, no element deeper than the limit. */
        withinLimit,
        /** An element opens deeper than the limit; the walk stopped there. */
        deeper,
        /** Markup the parser may read otherwise; the walk stopped there. */
        unsure
    };

    /** Walks the text, which ends at its first NUL, telling the visitor, when given. */
    static Verdict walk (const char* text, int maxDepth, Visitor* visitor = nullptr);
};
}
