#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace corvel
{
/** What scanPlainXml read of a document's root. */
struct PlainXmlRoot
{
    juce::String tag;
    /** The asked-for attributes' values, in the order asked for, empty where there is none
        (the first one counts when a name is there twice): the root's, and those of the root's
        first child element whose tag is the asked-for one, case ignored. */
    juce::StringArray rootValues, childValues;
    bool childFound = false;

    bool operator== (const PlainXmlRoot& other) const
    {
        return tag == other.tag && rootValues == other.rootValues && childValues == other.childValues
               && childFound == other.childFound;
    }
};

/**
    A quick read of the root of a file's XML bytes, without building the document: one pass,
    nothing kept but the values asked for. The preset lists read thousands of files for a few
    attributes each; JUCE's parser pools every name it meets under one process-wide lock.

    It answers only when it is sure, that is for the plain XML JUCE writes: after an optional
    UTF-8 byte-order mark, strictly valid UTF-8 without NUL; an optional XML declaration, then
    one element and nothing but blanks after it; ASCII names, quoted attribute values without
    "<", text between elements, closing tags of a name alone; no comment, CDATA, DTD or
    processing instruction; only the references presetfile::checkSafeToParse lets through;
    at most maxXmlDepth levels and maxDistinctXmlAttributeNames attributes in all. Such bytes
    pass presetfile::parseText's checks, and JUCE's parser reads them to the same root tag and
    the same values. For anything else it answers nothing, and the caller parses in full,
    whose answer (a refusal too) then stands. Any thread.
*/
std::optional<PlainXmlRoot> scanPlainXml (const void* bytes, size_t numBytes, const juce::StringArray& attributeNames,
                                          const juce::String& childTag);
}
