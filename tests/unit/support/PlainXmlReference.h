#pragma once

#include "core/platform/Utf8Text.h"
#include "core/presets/PresetFile.h"
#include "core/state/PlainXmlScan.h"
#include "core/state/XmlChildren.h"

#include <optional>

namespace shardex::test
{
/** What scanPlainXml answers, read the long way: the bytes decoded and parsed in full through
    presetfile::parseText's checks. Nothing when they refuse the text. */
inline std::optional<corvel::PlainXmlRoot> readRootInFull (const void* bytes, size_t numBytes, const juce::StringArray& names,
                                                           const juce::String& childTag)
{
    auto root = corvel::presetfile::parseText (corvel::utf8::decodeFileText (bytes, numBytes));

    if (root == nullptr)
        return std::nullopt;

    corvel::PlainXmlRoot read;
    read.tag = root->getTagName();
    const auto* child = childTag.isNotEmpty() ? corvel::firstChildTagged (*root, childTag) : nullptr;
    read.childFound = child != nullptr;

    for (auto& name : names)
    {
        read.rootValues.add (root->getStringAttribute (name));
        read.childValues.add (child != nullptr ? child->getStringAttribute (name) : juce::String());
    }

    return read;
}

/** True when the quick scan, where it answers, answers as the full parse does. */
inline bool scanAgreesWithFullParse (const void* bytes, size_t numBytes, const juce::StringArray& names, const juce::String& childTag)
{
    const auto quick = corvel::scanPlainXml (bytes, numBytes, names, childTag);
    return ! quick.has_value() || quick == readRootInFull (bytes, numBytes, names, childTag);
}
}
