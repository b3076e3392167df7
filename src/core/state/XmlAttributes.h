#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>

namespace corvel
{
/**
    Calls visit (name, value) for each attribute of the element, in order, in one pass.

    JUCE's getAttributeName (i) and getAttributeValue (i) walk the attribute list from its start
    on every call, and a lookup by name walks it too, so reading a damaged element's tens of
    thousands of attributes by index or by name takes minutes. Attributes whose name starts
    with "base64:" are left out (no piece of ours writes them, and JUCE would decode them).
    Returns the number of attributes the element holds, those included.
*/
int forEachAttribute (const juce::XmlElement& element, const std::function<void (const juce::String& name, const juce::String& value)>& visit);

/**
    An element's attributes by name, read in one pass: for a piece that looks up many names in
    an element that may hold any number of attributes (each lookup on the element walks them
    all). The first attribute of a name wins, as a lookup on the element finds it.
*/
class AttributeIndex
{
public:
    explicit AttributeIndex (const juce::XmlElement& element);

    /** The value, or null when the element has no such attribute. */
    const juce::String* find (const juce::String& name) const;

private:
    struct Hash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    std::unordered_map<juce::String, juce::String, Hash> values;
};

/** The index in a name of the form prefix + a whole number written as we write it ("item7", not
    "item07" or "item+7"), or -1 for any other name. */
int indexInName (const juce::String& name, const char* prefix);
/** The same on a name's UTF-8 bytes, as XmlNamesRead judges names before JUCE's parser meets
    them. */
int indexInName (std::string_view name, std::string_view prefix);

/** What a list piece reads of its element: the value of the first attribute prefix + index
    (see indexInName) of each index below maxCount and below the element's count of
    attributes, by index, read in one pass. XmlNamesRead::addIndexed lets through exactly
    these names. */
std::map<int, juce::String> readIndexedItems (const juce::XmlElement& element, const char* prefix, int maxCount);
}
