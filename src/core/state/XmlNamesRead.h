#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
    fixed names and patterns, set up once per kind of document, and at most a few keys of a
    reader that takes whatever keys its element holds (see addKeysOf). Attribute names match
    exactly, as readers look them up; tags letter case aside, as readers find elements. Any
    thread once set up.
*/
class XmlNamesRead
{
public:
    /** Attribute names a reader looks up. */
    void add (const juce::String& name);
    void add (std::initializer_list<const char*> namesToAdd);
    void add (const juce::StringArray& namesToAdd);

    /** Attribute names of the form prefix + index, spelled as the list pieces write them
        ("item7", never "item07"; see indexInName), for an index below maxCount and below the
        element's count of attributes: the only ones those pieces read ("item0", "item1"...,
        never past their size). Named again with a larger maxCount, the larger holds. */
    void addIndexed (const juce::String& prefix, int maxCount);

    /** Tags of elements a reader looks for, letter case aside. The registered spelling reaches
        the parser as it is and every other spelling in capitals: readers that find the element
        letter case aside find it all the same, one that tells the registered spelling from the
        others (the matrix, whose connections are "connection") still can, and the pool holds
        two spellings at most, however many a document invents. */
    void addTag (const juce::String& tag);

    /** A reader that takes whatever attributes the root's first child of that tag (letter
        case aside) holds as keys of its own, compared letter case aside, at most maxKeys of
        them (the instance preferences). There the first maxKeys different names are read,
        each in the spelling it first has there, besides the names other readers read; the
        others, and names starting "base64:" (which JUCE reads as data), reach the parser as
        unreadPlaceholder, which such a reader must skip. Below that element, and anywhere
        else, the other rules hold. */
    void addKeysOf (const juce::String& rootChildTag, int maxKeys);

    /** A reader that reads whatever names an element holds: every name and tag is read then. */
    void addEvery() { every = true; }

    /** The XML text with every attribute name and start tag no reader reads replaced by
        unreadPlaceholder where JUCE's parser would meet it, and read tags in one of their two
        spellings (see addTag): each element keeps its place, its count of attributes, their
        order and values, and its text, so nothing a reader reads changes (closing tags the
        parser does not read). Only for text that isNestedNoDeeperThan passes, where
        JuceXmlWalk knows where the parser meets each name; any other text, and one whose every
        name is read as it stands, is returned as it is. */
    juce::String withUnreadNamesReplaced (const juce::String& xmlText) const;

    /** The one name every unread one takes: no reader reads it, and it is pooled once. */
    static constexpr const char* unreadPlaceholder = "_";

    /** withUnreadNamesReplaced for a tree that is written out again, where a name may stand
        once per element: an unread attribute goes whole, name and value, so an element keeps
        only those some reader reads (and counts only those); tags are as there. */
    juce::String withUnreadAttributesRemoved (const juce::String& xmlText) const;

    /** Takes out of a tree parsed from withUnreadAttributesRemoved's text every element
        tagged unreadPlaceholder, with all it holds: no reader looks inside one. Takes a step
        per element, however many; recurses per level, so only for a tree whose text
        isNestedNoDeeperThan passed. */
    static void removeUnreadElements (juce::XmlElement& element);

private:
    class UnreadNames;

    juce::String withUnreadNames (const juce::String& xmlText, bool removeAttributes) const;

    /** Whether some reader reads the attribute name on an element holding that many. */
    bool reads (std::string_view name, int attributesOnElement) const;
    /** The spelling in which the parser meets the tag: itself, the one of capitals, or
        unreadPlaceholder. */
    std::string_view spellingOf (std::string_view tag) const;

    std::unordered_set<std::string> names;
    /** Per indexed prefix, the count of indices read. */
    std::unordered_map<std::string, int> indexedPrefixes;
    /** Read tags in capitals, and as registered. */
    std::unordered_set<std::string> tagsInCapitals, registeredTags;
    std::string keysTagInCapitals;
    int maxKeys = 0;
    bool every = false;
};
}
