#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace corvel
{
/**
    The names the readers of a kind of document read, so that JUCE's parser never meets the
    others. The parser makes every attribute name and every tag it meets a string of one pool
    for the whole process, kept sorted in one array (each new name moves all those after it) and
    emptied of unused names only every half minute, one at a time: presets that each name
    thousands of attributes or elements of their own make every later load in the process
    slower, the pool's clean-up a pause of seconds, and the memory stays taken.

    A name is read when some reader looks it up, wherever it stands in the document: a few
    fixed names and patterns, set up once per kind of document. Attribute names match exactly,
    as readers look them up; tags letter case aside, as readers find elements. Any thread once
    set up.
*/
class XmlNamesRead
{
public:
    /** Attribute names a reader looks up. */
    void add (const juce::String& name);
    void add (std::initializer_list<const char*> namesToAdd);
    void add (const juce::StringArray& namesToAdd);

    /** Attribute names of the form prefix + digits, read when the number is below the count of
        the element's attributes, as the list pieces read "item0", "item1"... */
    void addIndexed (const juce::String& prefix);

    /** Tags of elements a reader looks for. */
    void addTag (const juce::String& tag);

    /** A reader that reads whatever names an element holds: every name and tag is read then. */
    void addEvery() { every = true; }

    /** Whether some reader reads the attribute name on an element holding that many. */
    bool reads (std::string_view name, int attributesOnElement) const;
    /** Whether some reader looks for elements of the tag. */
    bool readsTag (std::string_view tag) const;

    /** The XML text with every attribute name and start tag no reader reads replaced by
        unreadPlaceholder where JUCE's parser would meet it: each element keeps its place, its
        count of attributes, their order and values, and its text, so nothing a reader reads
        changes (closing tags the parser does not read). Only for text that
        isNestedNoDeeperThan passes, where JuceXmlWalk knows where the parser meets each name;
        any other text, and one whose every name is read, is returned as it is. */
    juce::String withUnreadNamesReplaced (const juce::String& xmlText) const;

    /** The one name every unread one takes: no reader reads it, and it is pooled once. */
    static constexpr const char* unreadPlaceholder = "_";

private:
    std::unordered_set<std::string> names, tags;
    std::vector<std::string> indexedPrefixes;
    bool every = false;
};
}
